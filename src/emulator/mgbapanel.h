#pragma once

#include "buildoutcome.h"
#include "buildpanel.h"
#include "mgbafile/override.h"
#include "rom/romscan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::mgba {

// The panel's lines about mGBA, in plain words (UTF-8); an empty one is not shown.
struct MgbaPanelText {
    std::string mgba;         // what mGBA will give the game, and why
    std::string disagreement; // where mGBA and the settings file's emulator would differ
};

// `afterSave`: what mGBA would take from config.ini after a save of what is shown;
// `emulator`: what the chosen emulator build will do with the settings file.
// `whatSaveWrites`: the values are those a save would write, and the line says so.
MgbaPanelText mgbaPanelText(const OverrideValues &afterSave, const RomScan &scan,
                            std::string_view gameCode, const BuildOutcome &emulator,
                            bool whatSaveWrites = false);

// The panel with mGBA chosen, in mGBA's terms alone: what it gives the game with the override as
// it stands, what it will give after File > Save where Save writes mGBA's file, its own list
// first, and its rule for a save file already there.
struct MgbaBlockInput {
    OverrideValues now;
    std::optional<OverrideValues> afterSave; // none: Save does not write mGBA's file
    std::string afterSaveLines;              // the override lines a save writes, on one line
    const RomScan *scan = nullptr;
    std::string gameCode;
    std::string configPath; // UTF-8
    bool configExists = false;
    SaveFileState saveFile;
    std::string saveFilePath;
    bool canUseRom = false; // "Use the ROM's settings" gives an override that serves the ROM
};
struct MgbaBlock {
    std::string verdict;
    VerdictLevel level = VerdictLevel::Information;
    std::string action;
    PanelAction button = PanelAction::None;
    std::vector<std::string> details;
};
MgbaBlock mgbaBlock(const MgbaBlockInput &input);

} // namespace tamsel::mgba
