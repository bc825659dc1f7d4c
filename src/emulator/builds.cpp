#include "builds.h"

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
    // Not the ROM's folder: a file there is "NOT FOUND".
    {Platform::Linux, Folder::Current},
    {Platform::Linux, Folder::Home, ".vba"},
    {Platform::Linux, Folder::Absolute, "/etc"},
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
        // The save type is read under a wrong key; the detection then sets the size and clock.
        .sectionSaveType = {false},
        .measuredSaveTypes = types({1, 2, 3}),
        .sectionFlashSize = {Applies::Never},
        .sectionClock = {Applies::Never},
        .automatic = {Automatic::Detection},
        .readsOwnOptions = {true},
        // The wx program's list: read from its source, not run.
        .ownGameList = {true, fromSource},
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true},
        .settingsPlaces = wxPlaces,
    },
    {
        .shortName = "vbam-next",
        .name = "VBA-M after 2.2.3",
        .versionShownBy = "the emulator's Help > About",
        .versionsRun = "Run here: its development line after 2.2.3; that 2.1.5 and earlier do the "
                       "same is read from the source.",
        .reading = vbamWxReading,
        .readingRun = {},
        .sectionSaveType = {true},
        .measuredSaveTypes = types({1, 2, 3}),
        .sectionFlashSize = {Applies::WithExplicitType},
        .sectionClock = {Applies::WithExplicitType},
        .automatic = {Automatic::Detection},
        // Measured with 2.2.3 only.
        .readsOwnOptions = {true, fromSource},
        .ownGameList = {true, fromSource},
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true, fromSource},
        .settingsPlaces = wxPlaces,
    },
    {
        .shortName = "vbam-sdl",
        .name = "VBA-M SDL",
        // It has no menus.
        .versionShownBy = "the package or the download it came from",
        .versionsRun = "Run here: 2.2.3 and its development line after it.",
        .reading = vbamSdlReading,
        .readingRun = {},
        // Read too late to take effect: the detection decides the type.
        .sectionSaveType = {false},
        .measuredSaveTypes = types({1, 2, 3}),
        .sectionFlashSize = {Applies::Always},
        .sectionClock = {Applies::Always},
        .automatic = {Automatic::Detection},
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true, fromSource},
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
        .readingRun = {true, true, true, true},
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
        .readsSettingsFile = false,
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
    // With its letter case run, the build finds every copy there is: none here, none otherwise.
    if (others.empty() || (build.readingRun.letterCase && reading.section.copies == 0))
        return reading;
    // Every copy of the game's section, its header letter case aside, is all any of the other
    // readings can find: they read those copies alone rather than the whole file again.
    const SectionCopies copies = findSectionCopies(fileBytes, gameCode);
    if (copies.copies.empty())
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

const Build *findBuild(std::string_view shortName)
{
    for (const Build &build : table)
        if (build.shortName == shortName)
            return &build;
    return nullptr;
}

} // namespace tamsel
