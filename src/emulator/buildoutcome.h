#pragma once

#include "builds.h"
#include "ownoptions.h"
#include "romneeds.h"
#include "savefile/savefilestate.h"
#include "settingsfile/format.h"
#include "settingsfile/sectionvalues.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamsel {

// Around the game's section: the save file where the build keeps it, and the wx build's own
// options (as shipped where no vbam.ini was found).
struct BuildSurroundings {
    SaveFileState saveFile;
    OwnOptions ownOptions;
    bool ownOptionsFromFile = false;
};

// What a build gives a game, and why.
struct BuildOutcome {
    SaveMemory saveMemory = SaveMemory::None;
    bool realTimeClock = false;

    enum class TypeFrom { Section, OwnOptions, Detection, FirstUse };
    TypeFrom typeFrom = TypeFrom::Detection;
    bool sizeFromOwnOptions = false;  // an explicit flash type took the options' size
    bool clockFromOwnOptions = false; // an explicit type took the options' clock
    bool ownOptionsAsShipped = false; // the options it used were assumed as shipped

    // A valid value of the section that this build does not apply.
    bool saveTypeIgnored = false;
    bool flashSizeIgnored = false;
    bool clockIgnored = false;

    // A build without detection, and a ROM that names no save library: the game gets the
    // memory it first uses, which cannot be told in advance; where that is flash, it is this
    // size.
    bool firstUseUnknown = false;
    SaveMemory flashIfFirstUsed = SaveMemory::Flash64K;

    bool sizeForcedBySaveFile = false;  // the save file's size decided the flash size otherwise
    bool saveFileDestroyed = false;     // an mGBA save with clock bytes the build cannot read
    bool ownListMayApply = false;       // no section: the build's own list may hold one
    bool ownListReadFromSource = false; // that list is known from the source, not run
    // The outcome rests on a rule read from the source and not run.
    bool restsOnSource = false;

    // The save file's size decided the kind of save memory, not the ROM's names or a section.
    bool typeForcedBySaveFile = false;
    // An mGBA save with clock bytes read as the flash it holds: the clock bytes are cut off at
    // the first save, the flash kept.
    bool clockBytesLost = false;
    // An EEPROM game on a build of which some versions lose every save.
    bool eepromSavesLost = false;

    bool operator==(const BuildOutcome &) const = default;
};

// `section`: the game's section as `build` reads it; none when the file has none for it.
BuildOutcome buildOutcome(const Build &build, const RomScan &scan,
                          const std::optional<SectionValues> &section,
                          const BuildSurroundings &surroundings);
// The same, of the section as sectionAsRead found it: an outcome that turns on a part of the
// reading not run says so.
BuildOutcome buildOutcome(const Build &build, const RomScan &scan,
                          const BuildSectionReading &reading,
                          const BuildSurroundings &surroundings);

// Whether the outcome gives the game what its ROM's libraries ask for: the save memory (EEPROM
// with the sensor serves EEPROM) and, where one is named, the clock.
bool givesWhatRomNeeds(const BuildOutcome &outcome, const Detection &needs);

// The verdict on one ROM for one build. When several apply, the first in this order is given.
enum class BuildVerdict {
    Unreadable,                // the ROM could not be read (the caller knows why)
    SettingsFileNotRead,       // the build does not read the settings file checked
    CodeWithSeveralNeeds,      // other ROMs with its code need other settings
    PastLineLimit,             // its header stands past line 32767: the build reads it, the
                               // lookup here does not
    SaveFileUnreadableByBuild, // mGBA's save with clock bytes, which the build destroys
    SaveFileForces,            // the save file's size decides the flash size otherwise
    SectionDisagrees,          // the section as applied does not give what the ROM names
    SectionIgnored,            // the section asks for something the build does not apply and
                               // does not give
    OwnOptionsDisagree,        // the build's own options for all games (its vbam.ini) give
                               // something else, and no section can change that on it
    NoSection,                 // no section, and without one the build gives something else
    NoLibraryName,             // the ROM names no save library: nothing to judge by
    Ok,
};

// "save_file_forces", ... for csv and json.
std::string_view buildVerdictName(BuildVerdict verdict);
// In words, for the text table: "save file forces", "section ignored", ...
std::string_view buildVerdictWords(BuildVerdict verdict);

// The save memory in words: its name, or, where the game's first use decides and so nothing
// can be told in advance, "what the game first uses (Flash 128K if that is flash)".
std::string outcomeMemoryWords(const BuildOutcome &outcome);

// The outcome in a few words, for a row of a table: "Flash 128K, clock on, detected",
// "Flash 64K, clock off, options as shipped", "Flash 64K, clock off, by the save file".
std::string buildOutcomeSummary(const BuildOutcome &outcome);

// The save file in a few words: "65536 bytes, gives Flash 64K", "131088 bytes, mGBA's with the
// clock: lost on the first save"; empty when there is none.
std::string saveFileSummary(const SaveFileState &save, const BuildOutcome &outcome);

// Whether ROMs sharing one game code need different settings (save memory or clock): a section
// suits only one of them.
bool needsDiffer(std::span<const Detection> roms);

// `section`: as the build reads it; none when the file has none for the game.
BuildVerdict judgeBuild(const BuildOutcome &outcome, const RomScan &scan,
                        const std::optional<SectionValues> &section, bool codeHasSeveralNeeds,
                        bool pastLineLimit);

// What "Use the ROM's settings" sets for a build: settings that, once saved, make the build give
// the game what its ROM needs; or none, with a note that says why and what works instead.
struct BuildSuggestion {
    std::optional<GameSettings> settings;
    std::string note;
    std::string reason; // the note's reason alone, for a table: "this build applies none of ..."
    bool ownOptionsWork = false;         // the build's own options for all games would
    bool empty128KSaveFileWorks = false; // "Make an empty 128K save file" would
    // The settings would work once the build's own save type is Flash rather than Automatic: a
    // build that applies a section's size and clock only with a save type other than
    // Automatic, and not the section's own. The button stays off: the section alone does not.
    bool flashSaveTypeFirst = false;
    std::vector<std::string_view> buildsWhereSectionWorks; // other builds, by name
};
BuildSuggestion buildSuggestion(const Build &build, const RomScan &scan,
                                const BuildSurroundings &surroundings, FlashSize currentSize);

// What "Use the ROM's settings" asks first where flashSaveTypeFirst is set.
inline constexpr std::string_view flashSaveTypeAdvice =
    "set Options > Game Boy Advance > Save type to Flash, then this section's size and clock apply";

// The section a save of `settings` writes, as any build reads it.
SectionValues valuesOfSettings(const GameSettings &settings);

} // namespace tamsel
