#pragma once

#include "lines.h"
#include "savememory/savememory.h"

#include <string>
#include <string_view>

namespace tamsel {

// The keys as the emulator spells them. Its current release takes them in any letter case; its
// old SDL release takes only this spelling.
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

// One game's three settings, as the window shows them (its options have no type for no save
// memory).
struct GameSettings {
    bool realTimeClock = false;
    FlashSize flashSize = FlashSize::None;
    SaveType saveType = SaveType::None;

    bool operator==(const GameSettings &) const = default;
};

// "[" + game code + "]"
std::string sectionHeader(std::string_view gameCode);
// The same, appended to `out`.
void appendSectionHeader(std::string &out, std::string_view gameCode);

// The lines a save composes: the header, the clock, and the size and the type when an option
// of theirs is selected.
Lines composeSection(std::string_view gameCode, const GameSettings &settings);

} // namespace tamsel
