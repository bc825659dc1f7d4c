#pragma once

#include "lines.h"

#include <string>
#include <string_view>

namespace tamsel {

// The setting lines as the emulator's settings file holds them. "flashsize" with a
// lower-case s for 128K is what the file has always carried; readers accept it because
// every text but the 64K one means 128K.
namespace text {
inline constexpr std::string_view rtcOn = "RTCenabled=1";
inline constexpr std::string_view rtcOff = "RTCenabled=0";
inline constexpr std::string_view flash64K = "flashSize=65536";
inline constexpr std::string_view flash128K = "flashsize=131072";
inline constexpr std::string_view saveTypePrefix = "savetype=";
} // namespace text

enum class FlashSize { None, K64, K128 };

// Save types in the order of the file's values 0 to 4.
enum class SaveType { None = -1, Auto = 0, Eeprom = 1, Sram = 2, Flash = 3, EepromSensor = 4 };

// One game's three settings, as the window shows them.
struct GameSettings {
    bool realTimeClock = false;
    FlashSize flashSize = FlashSize::None;
    SaveType saveType = SaveType::None;

    bool operator==(const GameSettings &) const = default;
};

// "[" + game code + "]"
std::string sectionHeader(std::string_view gameCode);

// Characters 2 to 5 of a line (fewer when it is shorter): where the lookup looks for a game code.
std::string_view codeField(std::string_view line);

// The header and two or three setting lines that a save writes.
Lines buildSection(std::string_view gameCode, const GameSettings &settings);

// The settings that three setting lines, taken by position, stand for. Only exact texts
// count: anything else clears the clock, means 128K and means EEPROM + Sensor.
GameSettings readSettingLines(std::string_view rtcLine, std::string_view sizeLine,
                              std::string_view typeLine);

} // namespace tamsel
