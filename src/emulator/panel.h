#pragma once

#include "rom/romscan.h"
#include "settingsfile/format.h"
#include "settingsfile/sectionvalues.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// The texts of the panel "What the emulator will do", in plain words (UTF-8). Each is one line;
// an empty one is not shown.
struct PanelText {
    std::string rom;              // the library names the ROM holds, or that it holds none
    std::string emulator;         // what the emulator will apply and why, and the old release's way
    std::string disagreement;     // where the settings shown and the ROM disagree
    std::string previousGame;     // the settings shown are still the previous game's
    std::string noRecommendation; // why "Use the ROM's settings" is off

    // The lines to show, in this order, empty ones left out.
    std::vector<std::string> lines() const;
};

// `section`: the game's section as the emulator would read it after a Save of what is shown
// (kept lines included), or none when the file has no section and nothing was saved. `shown`:
// the settings the controls show. `showsPreviousGame`: the file has no section for this game
// and the controls still show the previous game's settings.
PanelText panelText(const RomScan &scan, const std::optional<SectionValues> &section,
                    const GameSettings &shown, bool showsPreviousGame);

// Where the settings shown and what the ROM needs disagree, as the panel says it; empty where
// they agree.
std::string disagreementLine(const Detection &needed, const GameSettings &shown);

// "a", "a and b", "a, b and c"
std::string joined(const std::vector<std::string> &items, std::string_view last = " and ");
std::string onOff(bool on);

} // namespace tamsel
