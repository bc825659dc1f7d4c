#include "builds.h"

#include "settingsfile/lines.h"
#include "settingsfile/sections.h"

#include <iterator>
#include <string>
#include <vector>

namespace tamsel {

namespace {

constexpr unsigned types(std::initializer_list<int> numbers)
{
    unsigned bits = 0;
    for (int n : numbers)
        bits |= 1u << n;
    return bits;
}

constexpr Evidence fromSource = Evidence::ReadFromSource;

using Folder = SettingsPlace::Folder;

// Where each build reads vba-over.ini, run on Linux with a file in each place in turn.
constexpr SettingsPlace wxPlaces[] = {
    // The folder of its own vbam.ini.
    {Platform::Linux, Folder::ConfigHome, "visualboyadvance-m"},
};
constexpr SettingsPlace sdlPlaces[] = {
    {Platform::Linux, Folder::Current},
    {Platform::Linux, Folder::DataHome, "visualboyadvance-m"},
};
constexpr SettingsPlace vba18Places[] = {
    // Not the ROM's folder: with the file there, the build logs "vba-over.ini NOT FOUND".
    {Platform::Linux, Folder::Current},
    {Platform::Linux, Folder::Home, ".vba"},
    {Platform::Linux, Folder::Absolute, "/etc"},
};
// VBA-M was neither run nor read on Windows here, and nothing here names its folder there: its
// rows list no Windows place.

// The Windows program reads and writes vba-over.ini in the folder of its own .exe, and nowhere
// else: read from its source (1.8.0, src/win32: MainWnd::FileRun, GameOverrides), not run.
constexpr SettingsPlace vba18WindowsPlaces[] = {
    {Platform::Windows, Folder::Program, {}, fromSource},
};
// mGBA's config.ini: run on Linux. On Windows and macOS its places are only what is said of
// them (beside its program where a portable.ini stands, else its folder under %APPDATA%): its
// source was not at hand to read, and it was not run there.
constexpr Evidence notVerified = Evidence::NotVerified;
constexpr SettingsPlace mgbaPlaces[] = {
    {Platform::Linux, Folder::ConfigHome, "mgba"},
    {Platform::Windows, Folder::Program, {}, notVerified, "portable.ini"},
    {Platform::Windows, Folder::AppData, "mGBA", notVerified},
    {Platform::MacOs, Folder::Home, "Library/Application Support/mGBA", notVerified},
};

// The rules come from running each build on the flash-writing ROM and measuring its save file,
// except where a rule is marked read from the source.
constexpr Build table[] = {
    {
        .shortName = "vbam-2.2",
        .name = "VBA-M 2.1.6 – 2.2.3",
        .versionShownBy = "the emulator's Help > About",
        .versionsRun = "Run here: 2.2.3; that 2.1.6 to 2.2.2 do the same is read from the source.",
        .reading = vbamWxReading,
        .readingRun = {},
        // The save type is read under a wrong key; the detection then sets the size and clock,
        // unless its own options give a save type other than Automatic: then the section's
        // size and clock apply.
        .sectionSaveType = {false},
        .measuredSaveTypes = types({1, 2, 3}),
        .sectionFlashSize = {Applies::WithExplicitType},
        .sectionClock = {Applies::WithExplicitType},
        .automatic = {Automatic::Detection},
        .readsOwnOptions = {true},
        // The wx program's list: read from its source, not run.
        .ownGameList = {true, fromSource},
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true},
        // Run with 131072 bytes beside an EEPROM game and 32768 beside a flash one; that 512 or
        // 8192 bytes give EEPROM here is read from the source.
        .saveFileDecidesType = {true},
        .saveFileSizesRun =
            saveFileSizeBit(131072) | saveFileSizeBit(65536) | saveFileSizeBit(32768),
        .settingsPlaces = wxPlaces,
    },
    {
        .shortName = "vbam-next",
        .name = "VBA-M after 2.2.3",
        .versionShownBy = "the emulator's Help > About",
        .versionsRun = "Run here: its development line after 2.2.3; that 2.1.5 and earlier do the "
                       "same is read from the source.",
        .reading = vbamWxReading,
        // Merged copies, the split of key and value, what may follow a header, the byte order
        // mark and quoted values were run on this line.
        .readingRun = {.copies = true, .separators = true, .mark = true, .quotes = true},
        // An explicit Automatic in the section, too: it wins over the options' flash.
        .sectionSaveType = {true},
        .measuredSaveTypes = types({0, 1, 2, 3}),
        .sectionFlashSize = {Applies::WithExplicitType},
        .sectionClock = {Applies::WithExplicitType},
        .automatic = {Automatic::Detection},
        // Measured with 2.2.3 only.
        .readsOwnOptions = {true, fromSource},
        .ownGameList = {true, fromSource},
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true},
        // 8192 bytes giving EEPROM is read from the source; the others were run.
        .saveFileDecidesType = {true},
        .saveFileSizesRun = saveFileSizeBit(131072) | saveFileSizeBit(65536)
                            | saveFileSizeBit(32768) | saveFileSizeBit(512),
        .settingsPlaces = wxPlaces,
    },
    {
        .shortName = "vbam-sdl",
        .name = "VBA-M SDL",
        // It has no menus.
        .versionShownBy = "the package or the download it came from",
        .versionsRun = "Run here: 2.2.3 and its development line after it.",
        .reading = vbamSdlReading,
        .readingRun = {.separators = true, .lineEnds = true},
        // Read too late to take effect: the detection decides the type.
        .sectionSaveType = {false},
        .measuredSaveTypes = types({1, 2, 3}),
        .sectionFlashSize = {Applies::Always},
        .sectionClock = {Applies::Always},
        .automatic = {Automatic::Detection},
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true},
        // A 131072-byte save file beside an EEPROM game gave EEPROM: only the flash size.
        .saveFileDecidesType = {false},
        // Run: 2.2.3 writes 512 bytes for an EEPROM game, the line after it an empty file.
        .losesEepromSaves = "its development line after 2.2.3",
        .settingsPlaces = sdlPlaces,
    },
    {
        .shortName = "vba-1.8",
        .name = "VisualBoyAdvance 1.8 (Linux)",
        // It has no menus; started from a terminal, it prints "VisualBoyAdvance version 1.8.0
        // [SDL]" first.
        .versionShownBy = "the first line it prints when started from a terminal",
        .reading = vba18Reading,
        // Every part, the copies too, was run by the VisualBoyAdvance test.
        .readingRun = {true, true, true, true, true, true, true, true},
        .sectionSaveType = {true},
        .measuredSaveTypes = types({0, 1, 2, 3, 5}),
        .sectionFlashSize = {Applies::Always},
        // Its clock leaves no trace in the save file.
        .sectionClock = {Applies::Always, fromSource},
        // Run with a game that writes flash (it gets flash 64K); that a game using SRAM or
        // EEPROM gets that memory is read from the source: the test ROM writes flash only.
        .automatic = {Automatic::FirstUse},
        .savePlace = SaveFilePlace::EmulatorHome,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true},
        // 131072, 65536 and 32768 bytes beside an EEPROM game gave EEPROM; 32768, 8192 and 512
        // beside a flash one gave flash 64K.
        .saveFileDecidesType = {false},
        .settingsPlaces = vba18Places,
    },
    {
        .shortName = "vba-1.8-windows",
        .name = "VisualBoyAdvance 1.8 (Windows)",
        .evidence = fromSource,
        .versionShownBy = "the emulator's Help > About",
        .reading = vba18WindowsReading,
        .readingRun = {false, false, false, false},
        .sectionSaveType = {true, fromSource},
        .measuredSaveTypes = 0,
        .sectionFlashSize = {Applies::Always, fromSource},
        .sectionClock = {Applies::Always, fromSource},
        .automatic = {Automatic::FirstUse, fromSource},
        .savePlace = SaveFilePlace::NotKnown,
        .saveFileDecidesSize = {true, fromSource},
        .destroysMgbaClockSave = {true, fromSource},
        .saveFileDecidesType = {false, fromSource},
        .settingsPlaces = vba18WindowsPlaces,
    },
    {
        .shortName = "mgba",
        .name = "mGBA 0.10",
        .versionShownBy = "the emulator's Help > About",
        .versionsRun = "Run here: 0.10.1.",
        // It does not read the settings file at all: no line of a section takes effect. Where
        // its own override (config.ini) says nothing, the game gets what it first uses, flash
        // 64K for any flash, and no clock.
        .reading = vbamWxReading,
        .readingRun = {},
        .sectionSaveType = {false},
        .measuredSaveTypes = 0,
        .sectionFlashSize = {Applies::Never},
        .sectionClock = {Applies::Never},
        .automatic = {Automatic::FirstUse},
        // Its list of the games it knows comes before config.ini.
        .ownGameList = {true},
        .savePlace = SaveFilePlace::BesideRom,
        // The override decides the size: with FLASH1M a 64 KiB save file beside the ROM came out
        // 131072 bytes (mgba-sdl 0.10.1); it reads its own 16 clock bytes.
        .saveFileDecidesSize = {false},
        .destroysMgbaClockSave = {false},
        .mgbaFirst = true,
        // Its own config.ini instead.
        .settingsPlaces = mgbaPlaces,
        .readsSettingsFile = false,
        .fileName = "config.ini",
    },
};

} // namespace

std::span<const Build> builds()
{
    return table;
}

const Build &defaultBuild()
{
    return table[0];
}

namespace {

// What the outcome turns on: whether there is a section, and the values of its three keys.
bool sameSettings(const std::optional<SectionValues> &a, const std::optional<SectionValues> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->rtcEnabled.value == b->rtcEnabled.value && a->flashSize.value == b->flashSize.value
           && a->saveType.value == b->saveType.value;
}

// A lone CR right before a copy of the game's section or within its lines up to the next
// section: only there does a reading that ends lines at an LF alone find other headers or lines
// of the game (it finds no header the program's reading does not).
bool loneCrNearCopies(std::string_view bytes, const SectionCopies &copies)
{
    for (const SectionCopy &copy : copies.copies) {
        const std::size_t from = copy.begin > 0 ? copy.begin - 1 : 0;
        const std::size_t to = nextSectionStart(bytes, copy.bodyBegin);
        if (hasLoneCr(bytes.substr(from, to - from)))
            return true;
    }
    return false;
}

ReadingRules::LetterCase otherCase(ReadingRules::LetterCase rule)
{
    return rule == ReadingRules::LetterCase::Counts ? ReadingRules::LetterCase::Aside
                                                    : ReadingRules::LetterCase::Counts;
}

} // namespace

BuildSectionReading sectionAsRead(const Build &build, std::string_view fileBytes,
                                  std::string_view gameCode)
{
    BuildSectionReading reading;
    reading.section = readAsBuild(fileBytes, gameCode, build.reading);
    // Each part not run, read the other way.
    std::vector<ReadingRules> others;
    const ReadingRules &rules = build.reading;
    if (!build.readingRun.letterCase) {
        ReadingRules other = rules;
        other.header = otherCase(rules.header);
        other.keys = otherCase(rules.keys);
        others.push_back(other);
    }
    if (!build.readingRun.values) {
        ReadingRules other = rules;
        other.values = rules.values == ReadingRules::Values::Atoi ? ReadingRules::Values::Decimal
                                                                  : ReadingRules::Values::Atoi;
        others.push_back(other);
    }
    if (!build.readingRun.semicolon) {
        ReadingRules other = rules;
        other.semicolonEndsLine = !rules.semicolonEndsLine;
        others.push_back(other);
    }
    if (!build.readingRun.separators) {
        ReadingRules other = rules;
        other.keyValue = rules.keyValue == ReadingRules::KeyValue::Equals
                             ? ReadingRules::KeyValue::Tokens
                             : ReadingRules::KeyValue::Equals;
        other.headerEnd = rules.headerEnd == ReadingRules::HeaderEnd::Anything
                              ? ReadingRules::HeaderEnd::Separator
                              : ReadingRules::HeaderEnd::Anything;
        others.push_back(other);
    }
    if (!build.readingRun.quotes) {
        ReadingRules other = rules;
        other.quotesAside = !rules.quotesAside;
        others.push_back(other);
    }
    // The byte order mark and the line ends decide which headers there are.
    const bool markMayMatter = !build.readingRun.mark && fileBytes.starts_with(byteOrderMark);
    const bool crMayMatter =
        !build.readingRun.lineEnds && fileBytes.find('\r') != std::string_view::npos;
    if (!build.readingRun.copies) {
        for (const ReadingRules::Copies copies :
             {ReadingRules::Copies::First, ReadingRules::Copies::Last,
              ReadingRules::Copies::Merged}) {
            ReadingRules other = rules;
            other.copies = copies;
            others.push_back(other);
            other.keyLine = rules.keyLine == ReadingRules::KeyLine::Last
                                ? ReadingRules::KeyLine::First
                                : ReadingRules::KeyLine::Last;
            others.push_back(other);
        }
    }
    // Where the build's letter case rule was run and it finds no copy, no other reading of the
    // copies can find one either, so the unmeasured copy rules cannot change the answer.
    const bool copiesDecided =
        others.empty() || (build.readingRun.letterCase && reading.section.copies == 0);
    if (copiesDecided && !markMayMatter && !crMayMatter)
        return reading;
    // Every copy of the game's section, its header letter case aside, is all any of the other
    // readings can find: they read those copies alone rather than the whole file again.
    const SectionCopies copies = findSectionCopies(fileBytes, gameCode);
    if (copies.copies.empty())
        return reading;
    // Where a mark begins the file, or a lone CR stands by a copy, the whole file is read the
    // other way.
    std::vector<ReadingRules> wholeFile;
    if (markMayMatter) {
        ReadingRules other = rules;
        other.markPassedOver = !rules.markPassedOver;
        wholeFile.push_back(other);
    }
    if (crMayMatter && loneCrNearCopies(fileBytes, copies)) {
        ReadingRules other = rules;
        other.loneCrEndsLine = !rules.loneCrEndsLine;
        wholeFile.push_back(other);
    }
    for (const ReadingRules &other : wholeFile)
        if (!sameSettings(readAsBuild(fileBytes, gameCode, other).values, reading.section.values)) {
            reading.restsOnSource = true;
            return reading;
        }
    if (copiesDecided)
        return reading;
    std::string only;
    for (const SectionCopy &copy : copies.copies) {
        only.append(fileBytes.substr(copy.begin, copy.end - copy.begin));
        only += '\n';
    }
    for (const ReadingRules &other : others)
        if (!sameSettings(readAsBuild(only, gameCode, other).values, reading.section.values)) {
            reading.restsOnSource = true;
            break;
        }
    return reading;
}

std::optional<SaveMemory> memoryOfSaveFile(std::int64_t size)
{
    switch (size) {
    case flash128KSaveBytes:
        return SaveMemory::Flash128K;
    case flash64KSaveBytes:
        return SaveMemory::Flash64K;
    case 32768:
        return SaveMemory::Sram;
    case 512:
    case 8192:
        return SaveMemory::Eeprom;
    default:
        return std::nullopt;
    }
}

const Build *findBuild(std::string_view shortName)
{
    for (const Build &build : table)
        if (build.shortName == shortName)
            return &build;
    return nullptr;
}

} // namespace tamsel
