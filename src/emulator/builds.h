#pragma once

#include "savefile/savefilestate.h"
#include "settingsfile/buildreading.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tamsel {

// How a rule of a build is known: it was run and its save file measured, or it was read from
// the emulator's source and not run. What rests on the second says so. A place may also be
// known only by what is said of it, neither run nor read here: such a place counts only where
// the emulator's file is found in it.
enum class Evidence { Measured, ReadFromSource, NotVerified };

template <typename T> struct Rule {
    T value;
    Evidence evidence = Evidence::Measured;
};

// When a section's flashSize or rtcEnabled takes effect.
enum class Applies {
    Never,
    WithExplicitType, // only with a save type other than 0, from the section or the options
    Always,           // also when the save memory was found automatically
};

// How a build finds the save memory when no explicit save type decides.
enum class Automatic {
    Detection, // the library names in the ROM; the detection also sets the flash size and clock
    FirstUse,  // what the game first uses: flash 64K, SRAM or EEPROM; no clock of its own
};

// The systems a build's places are given for. A build with no place of its own on macOS is
// taken to look where it looks on Linux: none was run there.
enum class Platform { Linux, Windows, MacOs };

// One place where a build looks for the file it reads, in a folder named by how the build finds
// it.
struct SettingsPlace {
    Platform platform;
    enum class Folder {
        Current,    // the folder it is started in, whatever that is
        ConfigHome, // $XDG_CONFIG_HOME (an absolute one), else ~/.config; then `below`
        DataHome,   // $XDG_DATA_HOME (an absolute one), else ~/.local/share; then `below`
        Home,       // the home folder; then `below`
        Absolute,   // `below` as it stands
        AppData,    // %APPDATA% as set, else AppData\Roaming in the home; then `below`
        Program,    // the folder of the emulator's own program, which Tamsel knows only if told
    } folder;
    std::string_view below = {};
    Evidence evidence = Evidence::Measured;
    // The place counts only while this file stands in it (mGBA's portable.ini beside its
    // program).
    std::string_view onlyWith = {};
};

// One emulator build and what it does with a game's section, its own options and the save file.
// A new build is a new row of builds().
struct Build {
    std::string_view shortName;             // for the command line and the per-user store
    std::string_view name;                  // in the window's words
    Evidence evidence = Evidence::Measured; // the build as a whole: run here, or only read
    std::string_view versionShownBy;        // where a player sees which version they have
    // Which of the versions the row stands for were run, where not all of them were.
    std::string_view versionsRun = {};
    // How it reads the settings file: the header and the keys, values, ";", which copy counts.
    ReadingRules reading;
    // Which parts of that reading were run; the others were read from the source or assumed.
    struct ReadingRun {
        bool letterCase = true, values = false, semicolon = false, copies = false;
        // How key and value are split and what may follow a header; which bytes end a line; a
        // byte order mark; quoted values.
        bool separators = false, lineEnds = false, mark = false, quotes = false;
    } readingRun;

    Rule<bool> sectionSaveType; // a section's saveType takes effect
    unsigned measuredSaveTypes; // bit n: saveType=n was run on this build
    Rule<Applies> sectionFlashSize;
    Rule<Applies> sectionClock;
    Rule<Automatic> automatic;

    // Its own options for all games are the wx build's vbam.ini beside the settings file; a
    // build without takes its options as shipped (automatic, 64K, clock off).
    Rule<bool> readsOwnOptions{false};
    // Its own list of about a hundred games' sections applies where the user's file has none
    // for the game; Tamsel has no copy of the list.
    Rule<bool> ownGameList{false};

    SaveFilePlace savePlace;
    // A flash save file already there (65536 or 131072 bytes) decides the flash size.
    Rule<bool> saveFileDecidesSize;
    // An mGBA save of flash with its 16 clock bytes is no size the build knows: the game gets
    // the flash it would get without the file, which is read as that flash and rewritten at its
    // size when the game first saves. The clock bytes go, and a 128K flash given 64K loses its
    // second half. Measured for 131072 + 16 bytes only.
    Rule<bool> destroysMgbaClockSave;
    // The build is mGBA, which keeps its own overrides: the panel speaks of them first.
    bool mgbaFirst = false;
    // A save file already there decides the kind of save memory by its size, not only the flash
    // size: 131072 bytes flash 128K, 65536 flash 64K, 32768 SRAM, 512 or 8192 EEPROM, whatever
    // the ROM names. `saveFileSizesRun`: the sizes run so, by saveFileSizeBit.
    Rule<bool> saveFileDecidesType{false};
    unsigned saveFileSizesRun = 0;
    // Where the build loses every save of an EEPROM game (it writes an empty save file), the
    // versions that do, in words; empty where none does.
    std::string_view losesEepromSaves = {};
    // Where it looks for the file it reads (`fileName`), in its order, for each platform: the
    // first that is there is the one it reads. A platform with no place listed is one where the
    // build's places were neither measured nor read. mGBA reads no settings file: its places
    // are those of its own config.ini.
    std::span<const SettingsPlace> settingsPlaces = {};
    bool readsSettingsFile = true;
    std::string_view fileName = "vba-over.ini";
};

// The memory a save file of `size` bytes stands for where its size decides the kind; none for
// any other size.
std::optional<SaveMemory> memoryOfSaveFile(std::int64_t size);
// The bit of a size in saveFileSizesRun.
constexpr unsigned saveFileSizeBit(std::int64_t size)
{
    switch (size) {
    case 131072:
        return 1u;
    case 65536:
        return 2u;
    case 32768:
        return 4u;
    case 512:
        return 8u;
    case 8192:
        return 16u;
    default:
        return 0u;
    }
}

// Every build, the default first.
std::span<const Build> builds();
// The build `vbam-2.2`: the release most players have.
const Build &defaultBuild();
// The build of a short name; none for a name that is not one.
const Build *findBuild(std::string_view shortName);

// The game's section as the build reads the whole settings file (no line limit).
struct BuildSectionReading {
    BuildSection section;
    // A part of the reading that was not run decides what the build reads here: read by the
    // other way, the section says something else.
    bool restsOnSource = false;
};
BuildSectionReading sectionAsRead(const Build &build, std::string_view fileBytes,
                                  std::string_view gameCode);

} // namespace tamsel
