#pragma once

#include "rom/romscan.h"
#include "settingsfile/sectionvalues.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// The emulator's global options, as it ships: what an explicit save type takes for a clock or
// a flash size that the section leaves out.
inline constexpr bool defaultRealTimeClock = false;
inline constexpr SaveMemory defaultFlash = SaveMemory::Flash64K;

// What the emulator's current release (2.x) gives a game, and why.
struct EmulatorOutcome {
    SaveMemory saveMemory = SaveMemory::None;
    bool realTimeClock = false;

    bool noSection = false; // the settings file has no section for the game
    // The save type came out automatic (no section, no valid save type, or 0): the save memory,
    // the clock and the flash size come from the ROM's names, whatever the section says.
    bool detected = false;
    bool clockFromDefault = false; // explicit save type, no valid clock setting
    bool sizeFromDefault = false;  // explicit flash, no valid flash size

    // Where the old 1.8 release would do otherwise, as one short sentence; empty when it
    // would do the same.
    std::string oldRelease;

    bool operator==(const EmulatorOutcome &) const = default;
};

// `section`: the game's section as the emulator reads it; none when the file has none.
EmulatorOutcome emulatorOutcome(const std::optional<SectionValues> &section,
                                const Detection &detection);

// The ROM names save libraries for more than one kind of save memory (FLASH512_ and a plain
// FLASH are one kind), so the detection's precedence picks one.
bool namesSeveralSaveMemories(const RomScan &scan);

// The outcome in a few words, for a row of a table: "Flash 128K, clock on, detected",
// "SRAM, clock off (default)".
std::string outcomeSummary(const EmulatorOutcome &outcome);

} // namespace tamsel
