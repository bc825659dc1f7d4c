#include "builds.h"

#include <iterator>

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

// The rules come from running each build on the flash-writing ROM and measuring its save file,
// except where a rule is marked read from the source.
constexpr Build table[] = {
    {
        .shortName = "vbam-2.2",
        .name = "VBA-M 2.1.6 – 2.2.3",
        .versionShownBy = "the emulator's Help > About",
        // The save type is read under a wrong key; the detection then sets the size and clock.
        .sectionSaveType = {false},
        .measuredSaveTypes = types({1, 2, 3}),
        .sectionFlashSize = {Applies::Never},
        .sectionClock = {Applies::Never},
        .automatic = {Automatic::Detection},
        .readsOwnOptions = {true},
        .ownGameList = true,
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true},
    },
    {
        .shortName = "vbam-next",
        .name = "VBA-M after 2.2.3",
        .versionShownBy = "the emulator's Help > About",
        .sectionSaveType = {true},
        .measuredSaveTypes = types({1, 2, 3}),
        .sectionFlashSize = {Applies::WithExplicitType},
        .sectionClock = {Applies::WithExplicitType},
        .automatic = {Automatic::Detection},
        // Measured with 2.2.3 only.
        .readsOwnOptions = {true, fromSource},
        .ownGameList = true,
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true, fromSource},
    },
    {
        .shortName = "vbam-sdl",
        .name = "VBA-M SDL",
        // It has no menus.
        .versionShownBy = "the package or the download it came from",
        .exactLetterCase = true,
        // Read too late to take effect: the detection decides the type.
        .sectionSaveType = {false},
        .measuredSaveTypes = types({1, 3}),
        .sectionFlashSize = {Applies::Always},
        .sectionClock = {Applies::Always},
        .automatic = {Automatic::Detection},
        .savePlace = SaveFilePlace::BesideRom,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true, fromSource},
    },
    {
        .shortName = "vba-1.8",
        .name = "VisualBoyAdvance 1.8 (Linux)",
        // It has no menus; started from a terminal, it prints "VisualBoyAdvance version 1.8.0
        // [SDL]" first.
        .versionShownBy = "the first line it prints when started from a terminal",
        .exactLetterCase = true,
        .sectionSaveType = {true},
        .measuredSaveTypes = types({0, 1, 2, 3, 5}),
        .sectionFlashSize = {Applies::Always},
        // Its clock leaves no trace in the save file.
        .sectionClock = {Applies::Always, fromSource},
        .automatic = {Automatic::FirstUse},
        .savePlace = SaveFilePlace::EmulatorHome,
        .saveFileDecidesSize = {true},
        .destroysMgbaClockSave = {true},
    },
    {
        .shortName = "vba-1.8-windows",
        .name = "VisualBoyAdvance 1.8 (Windows)",
        .evidence = fromSource,
        .versionShownBy = "the emulator's Help > About",
        .sectionSaveType = {true, fromSource},
        .measuredSaveTypes = 0,
        .sectionFlashSize = {Applies::Always, fromSource},
        .sectionClock = {Applies::Always, fromSource},
        .automatic = {Automatic::FirstUse, fromSource},
        .savePlace = SaveFilePlace::NotKnown,
        .saveFileDecidesSize = {true, fromSource},
        .destroysMgbaClockSave = {true, fromSource},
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

const Build *findBuild(std::string_view shortName)
{
    for (const Build &build : table)
        if (build.shortName == shortName)
            return &build;
    return nullptr;
}

} // namespace tamsel
