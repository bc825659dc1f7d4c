#pragma once

#include <optional>

namespace tamsel {

// What the emulator takes from one game's section: for each key it knows, the value of the
// key's last line, when that value is valid. Letter case of keys aside, as the emulator's
// current release reads them.
struct SectionValues {
    std::optional<bool> rtcEnabled;       // a decimal integer; anything but 0 is on
    std::optional<int> flashSize;         // 65536 or 131072; any other value does not count
    std::optional<int> saveType;          // 0 automatic, 1 EEPROM, 2 SRAM, 3 flash,
                                          // 4 EEPROM with sensor, 5 no save memory
    std::optional<bool> mirroringEnabled; // 1 or 0

    // The old SDL release compares the header and the keys exactly: set when the header or a
    // key it would otherwise take is spelled in other letter case than the emulator's own.
    bool otherLetterCase = false;

    bool operator==(const SectionValues &) const = default;
};

} // namespace tamsel
