#pragma once

#include "rom/romscan.h"
#include "settingsfile/format.h"

#include <optional>
#include <string>

namespace tamsel {

// The settings behind "Use the ROM's settings": the explicit save type the detection gives (so
// that the emulator's detection does not override the clock and the size), the clock when the
// ROM names SIIRTC_V, and the flash size for flash only; for EEPROM and SRAM the size stays
// `currentSize`. With several save libraries named, the detection's precedence decides.
struct RomRecommendation {
    std::optional<GameSettings> settings; // none when the ROM names no save library
    std::string unavailable;              // why there is none, for the panel
};
RomRecommendation romRecommendation(const Detection &detection, FlashSize currentSize);
// The same for the ROM the scan read, by what it needs (romNeeds); where it names no save library
// at the offsets the emulator reads but one stands off them, `unavailable` says so.
RomRecommendation romRecommendation(const RomScan &scan, FlashSize currentSize);

} // namespace tamsel
