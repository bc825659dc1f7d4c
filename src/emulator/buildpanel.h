#pragma once

#include "buildoutcome.h"
#include "builds.h"

#include <optional>
#include <string>
#include <vector>

namespace tamsel {

// What the panel "What the emulator will do" is given for the chosen build.
struct BuildPanelInput {
    const Build *build = nullptr;
    const RomScan *scan = nullptr;
    // The game's section as the build reads it after a save of what is shown; none when the
    // file has none for the game.
    std::optional<SectionValues> section;
    std::size_t sectionCopies = 0; // the headers of the game the build finds
    bool readingRestsOnSource = false;
    // The same section by the program's own reading, which the controls show.
    std::optional<SectionValues> ownReading;
    bool settingsFileChosen = true;
    GameSettings shown;
    bool showsPreviousGame = false;
    BuildSurroundings surroundings;
    std::string saveFilePath;    // where the build keeps the save file (UTF-8); empty: not known
    std::string saveFileProblem; // why it could not be looked at
    OwnOptionsFound::Source ownOptionsSource = OwnOptionsFound::Source::NoFile;
};

// The panel's lines (UTF-8), one sentence or a few each; an empty one is not shown.
struct BuildPanelText {
    std::string build;        // the build it speaks of, and where to see one's version
    std::string rom;          // what the ROM names
    std::string emulator;     // what the build will give the game, and why
    std::string reading;      // where the build reads the section otherwise than the window
    std::string saveFile;     // the save file and what its size does
    std::string disagreement; // where the settings shown and the ROM disagree
    std::string previousGame;
    std::string noRecommendation; // why "Use the ROM's settings" is off, and what works

    BuildOutcome outcome; // what the build gives the game, which the lines say
    BuildSuggestion suggestion;
    bool offerReadableByVbam = false; // "Make the save file readable by VBA-M"
    bool offerEmpty128K = false;      // "Make an empty 128K save file"

    std::vector<std::string> lines() const;
};

BuildPanelText buildPanelText(const BuildPanelInput &input);

// Where the settings shown and what the ROM needs disagree, as the panel says it; empty where
// they agree.
std::string disagreementLine(const Detection &needed, const GameSettings &shown);

} // namespace tamsel
