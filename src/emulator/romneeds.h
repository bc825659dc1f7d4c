#pragma once

#include "rom/header.h"
#include "rom/romscan.h"

#include <string>

namespace tamsel {

// What the ROM's save and clock libraries ask for: the detection's precedence over the names
// found, less those in the title. The title is 4-byte aligned, so one that starts with a
// library's name ("FLASH WRITER", "FLASHEEP") is found by the emulator's detection as that name.
struct RomNeeds {
    Detection needs;
    // The title text the detection takes for a library name ("FLASHEEP"); empty when none.
    std::string titleReadAsName;
    LibraryKind titleKind = LibraryKind::Flash;
};
RomNeeds romNeeds(const RomScan &scan);

// The ROM names save libraries for more than one kind of save memory, the title aside
// (FLASH512_ and a plain FLASH are one kind).
bool namesSeveralSaveLibraries(const RomScan &scan);

// A kind of name as the panel calls it: "EEPROM", "SRAM", "FLASH1M", "FLASH512", "FLASH",
// "SIIRTC".
std::string_view libraryKindName(LibraryKind kind);

// Whether a name found stands in the title field.
constexpr bool inTitle(const LibraryName &name)
{
    return name.offset >= std::uint32_t(titleOffset)
           && name.offset < std::uint32_t(titleOffset + titleLength);
}

// A save library's full name stands at an offset the emulator does not read, the title aside.
bool saveNameOffTheOffsets(const RomScan &scan);

// The detection's precedence over names in offset order, as the emulator applies it.
Detection detectionOf(const std::vector<LibraryName> &names);

} // namespace tamsel
