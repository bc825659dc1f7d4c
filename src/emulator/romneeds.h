#pragma once

#include "rom/romscan.h"

#include <string>

namespace tamsel {

// The title field of the header. It is 4-byte aligned, so a title that starts with a library's
// name ("FLASH WRITER", "FLASHEEP") is found by the emulator's detection as that name.
inline constexpr std::uint32_t titleOffset = 0xA0;
inline constexpr std::uint32_t titleLength = 12;

// What the ROM's save and clock libraries ask for: the detection's precedence over the names
// found, less those that are the title read as a name.
struct RomNeeds {
    Detection needs;
    // The title text the detection takes for a library name ("FLASHEEP"); empty when none.
    std::string titleReadAsName;
    LibraryKind titleKind = LibraryKind::Flash;
};
RomNeeds romNeeds(const RomScan &scan);

// The detection's precedence over names in offset order, as the emulator applies it.
Detection detectionOf(const std::vector<LibraryName> &names);

} // namespace tamsel
