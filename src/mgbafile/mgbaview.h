#pragma once

#include "emulator/buildoutcome.h"
#include "mgbaoutcome.h"
#include "override.h"
#include "rom/romscan.h"
#include "settingsfile/format.h"

#include <string>
#include <string_view>

namespace tamsel::mgba {

// The override lines a save of `settings` writes for a game that has none, on one line:
// "savetype=FLASH1M hardware=1".
std::string overrideLines(std::string_view gameCode, const GameSettings &settings);

// The override lines "Use the ROM's settings" would write; empty where the ROM names no save
// library.
std::string mgbaSuggestion(std::string_view gameCode, const Detection &detection);

// The folder check's verdict for mGBA, by the names the emulator builds' verdicts have: its
// override disagrees where it names another save memory than the ROM, or its hardware line clears
// the clock the ROM names; it is ignored where mGBA's first use decides and gives something else
// (flash 64K for FLASH1M_, no clock for SIIRTC_V), with or without an override.
BuildVerdict judgeMgba(const OverrideValues &values, const RomScan &scan, std::string_view gameCode,
                       bool codeHasSeveralNeeds);

// Whether a save of `shown` changes what mGBA takes from the game's override in `configBytes`
// (there is one, and its save memory or a hardware bit comes out otherwise): the window asks
// before it writes mGBA's file too.
bool saveChangesOverride(std::string_view configBytes, std::string_view gameCode,
                         const GameSettings &shown);

// The panel's lines about mGBA, in plain words (UTF-8); an empty one is not shown.
struct MgbaPanelText {
    std::string mgba;         // what mGBA will give the game, and why
    std::string disagreement; // where mGBA and the settings file's emulator would differ
};

// `afterSave`: what mGBA would take from config.ini after a save of what is shown;
// `emulator`: what the chosen emulator build will do with the settings file.
MgbaPanelText mgbaPanelText(const OverrideValues &afterSave, const RomScan &scan,
                            std::string_view gameCode, const BuildOutcome &emulator);

} // namespace tamsel::mgba
