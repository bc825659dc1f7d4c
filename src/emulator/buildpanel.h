#pragma once

#include "buildoutcome.h"
#include "builds.h"
#include "settingsplaces.h"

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
    // Whether the build reads the settings file in use (UTF-8 paths); none: not looked, and the
    // file in use is taken as the one it reads. Where it reads another, `section` is the game's
    // section in that one.
    std::optional<SettingsFileRead> fileRead;
    std::string inUsePath;
    bool buildChosen = true;    // false: no build chosen yet, the panel speaks of the default
    bool savePending = false;   // a save would change the settings file
    std::string ownOptionsPath; // the vbam.ini read, where one was
};

// How the panel's first line is shown: with the style's information, warning or error icon.
enum class VerdictLevel { Information, Warning, Critical };

// The one button the panel's second line calls for.
enum class PanelAction {
    None,
    UseRomSettings,   // "Use the ROM's settings", then File > Save
    UseFileItReads,   // make the file the build reads the settings file in use
    MakeReadableSave, // "Make the save file readable by VBA-M"
    MakeEmpty128K,    // "Make an empty 128K save file"
};

// The panel's lines (UTF-8), one sentence or a few each; an empty one is not shown. The verdict
// leads, the one thing to do follows, then the details.
struct BuildPanelText {
    std::string verdict; // what the game will get, at a glance
    VerdictLevel level = VerdictLevel::Information;
    std::string action; // the one thing to do, or that there is nothing
    PanelAction button = PanelAction::None;
    std::string fileRead;     // which settings file the build reads
    std::string build;        // the build it speaks of, and where to see one's version
    std::string rom;          // what the ROM names
    std::string emulator;     // what the build will give the game, and why
    std::string reading;      // where the build reads the section otherwise than the window
    std::string saveFile;     // the save file and what its size does
    std::string disagreement; // where the settings shown and the ROM disagree
    std::string previousGame;
    std::string noRecommendation; // why "Use the ROM's settings" is off, and what works
    std::string sourceNote;       // what the mark on a sentence means, where one has it

    BuildOutcome outcome; // what the build gives the game, which the lines say
    BuildSuggestion suggestion;
    bool offerReadableByVbam = false; // "Make the save file readable by VBA-M"
    bool offerEmpty128K = false;      // "Make an empty 128K save file"

    // Every line, the verdict and the action first; details() without those two.
    std::vector<std::string> lines() const;
    std::vector<std::string> details() const;
};

// The mark on a sentence that rests on the emulator's source rather than a run.
inline constexpr std::string_view sourceMark = "\xE2\x80\xA0"; // a dagger

BuildPanelText buildPanelText(const BuildPanelInput &input);

// The first line while no build has been chosen, which leads the verdict once a game is open.
inline constexpr std::string_view chooseEmulatorLine = "Choose your emulator in the Emulator menu.";

// The panel's first line before a game is open: the build to choose first, where none is.
std::string_view verdictWithoutGame(bool buildChosen);

// Where the settings shown and what the ROM needs disagree, as the panel says it; empty where
// they agree.
// `clockName`: the clock library as the ROM holds it ("SIIRTC_V001").
std::string disagreementLine(const Detection &needed, const GameSettings &shown,
                             std::string_view clockName = "SIIRTC_V");

// The clock library's name as the ROM holds it; "SIIRTC_V" where it names none.
std::string clockLibraryName(const RomScan &scan);

} // namespace tamsel
