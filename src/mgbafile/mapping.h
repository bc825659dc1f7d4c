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

// The override that a save of what the window shows writes, given what mGBA takes from the
// game's override at present. EEPROM, SRAM and EEPROM + Sensor (with the tilt bit) are written
// as they are; Flash is FLASH1M with Flash 128K, and FLASH512 with 64K or no size. The clock bit
// follows the check box where there is a hardware line or one is needed. The tilt bit is cleared
// where it came with EEPROM + Sensor and another type is shown, and with plain EEPROM, because
// EEPROM with the tilt bit reads back as EEPROM + Sensor. Every other bit stays as it was.
OverrideChange overrideChange(const GameSettings &shown, const OverrideValues &current);

} // namespace tamsel::mgba
