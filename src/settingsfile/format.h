#pragma once

#include "lines.h"

#include <string>
#include <string_view>

namespace tamsel {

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

} // namespace tamsel
