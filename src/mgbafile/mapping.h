#pragma once

#include "override.h"
#include "settingsfile/format.h"

#include <cstdint>

namespace tamsel::mgba {

// What a save of the window writes into the game's override.
struct OverrideChange {
    enum class Type {
        AsItWas, // no save-type option is shown: the savetype line stays as it was
        Absent,  // Auto.: no savetype line, mGBA detects the save memory
        Set,
    };
    Type type = Type::AsItWas;
    Savetype saveType = Savetype::Sram; // when Set
    // A hardware line with these bits, or none: then a line there stays as it was (one mGBA
    // refuses), and none is written where none was, since hardware=0 would also turn off what
    // mGBA knows of the game itself.
    std::optional<std::uint64_t> hardware;

    bool operator==(const OverrideChange &) const = default;
};

// The override for what the window shows, over what mGBA takes from the game's override now:
// EEPROM, SRAM and EEPROM + Sensor (with the tilt bit) as they are, Flash with Flash 128K
// FLASH1M, with 64K or no size FLASH512; the clock bit as the box is, where a hardware line is
// or one is needed; the tilt bit cleared where it came with EEPROM + Sensor and another type is
// shown now, and with plain EEPROM (EEPROM and the tilt bit is EEPROM + Sensor); every other
// bit as it was.
OverrideChange overrideChange(const GameSettings &shown, const OverrideValues &current);

} // namespace tamsel::mgba
