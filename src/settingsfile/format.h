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

// The keys as the emulator spells them. Its current release takes them in any letter case,
// its old SDL release only so.
namespace key {
inline constexpr std::string_view rtcEnabled = "rtcEnabled";
inline constexpr std::string_view flashSize = "flashSize";
inline constexpr std::string_view saveType = "saveType";
inline constexpr std::string_view mirroringEnabled = "mirroringEnabled";
} // namespace key

// The keys the program knows; any other key is `Other`.
enum class SettingKey { Other, RtcEnabled, FlashSize, SaveType, MirroringEnabled };

// Letter case aside.
SettingKey settingKey(std::string_view key);

// The keys the window has controls for: a save writes their lines itself.
constexpr bool shownByWindow(SettingKey k)
{
    return k == SettingKey::RtcEnabled || k == SettingKey::FlashSize || k == SettingKey::SaveType;
}

// The spelling the emulator gives a known key; empty for `Other`.
std::string_view spelling(SettingKey k);

// None: neither size option is selected.
enum class FlashSize { None, K64, K128 };

// Save types in the order of the file's values 0 to 4; None: no type option is selected.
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

// The lines a save composes: the header, the clock, and the size and the type when an option
// of theirs is selected.
Lines composeSection(std::string_view gameCode, const GameSettings &settings);

// Characters 2 to 5 of a line (fewer when it is shorter): where the lookup looks for a game code.
std::string_view codeField(std::string_view line);

// The header and two or three setting lines that a save writes.
Lines buildSection(std::string_view gameCode, const GameSettings &settings);

// The settings that three setting lines, taken by position, stand for. Only exact texts
// count: anything else clears the clock, means 128K and means EEPROM + Sensor.
GameSettings readSettingLines(std::string_view rtcLine, std::string_view sizeLine,
                              std::string_view typeLine);

} // namespace tamsel
