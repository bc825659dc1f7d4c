#pragma once

#include "savememory/savememory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// The development kit's save and clock libraries leave their name and version as text in the
// ROM. The emulator looks for them at every 4-byte-aligned offset of the image's first 32 MiB
// and picks the save memory from what it finds.
inline constexpr std::size_t romScanLimit = std::size_t(32) << 20;

// What a name found at an aligned offset starts with, in the emulator's terms.
enum class LibraryKind {
    Eeprom,   // "EEPROM_"
    Sram,     // "SRAM_"
    Flash1M,  // "FLASH1M_"
    Flash512, // "FLASH512_"
    Flash,    // any other "FLASH"
    Clock,    // "SIIRTC_V"
};

struct LibraryName {
    LibraryKind kind;
    std::uint32_t offset;
    // The text from the offset up to and including the digits after "_V" ("FLASH1M_V103");
    // without such digits, the run of letters, digits and "_" there, at most maxNameLength.
    std::string name;

    bool operator==(const LibraryName &) const = default;
};
inline constexpr std::size_t maxNameLength = 32;

// The emulator's detection from the names at aligned offsets, in offset order: "EEPROM_"
// replaces nothing or a plain FLASH; "SRAM_" replaces nothing, EEPROM or a plain FLASH;
// "FLASH1M_" (128K), "FLASH512_" (64K) and any other "FLASH" (64K) count only when nothing was
// found before. "SIIRTC_V" anywhere turns the clock on.
struct Detection {
    SaveMemory saveMemory = SaveMemory::None;
    bool realTimeClock = false;

    bool operator==(const Detection &) const = default;
};

// The detection taken one name further, in offset order; `plainFlash` carries whether its
// flash came from a plain FLASH (false before the first name).
void detectNext(Detection &detection, bool &plainFlash, LibraryKind kind);

struct RomScan {
    // The names in offset order; the first maxListedNames of them (the detection saw them all).
    std::vector<LibraryName> names;
    std::size_t nameCount = 0; // all names found, listed or not
    // Each kind found, once, in the order it first appears.
    std::vector<LibraryKind> kinds;
    Detection detection;
    std::size_t bytesScanned = 0; // up to the last whole word of the first 32 MiB
    // The libraries' full names (EEPROM_V, SRAM_V, SRAM_F_V, FLASH_V, FLASH512_V, FLASH1M_V,
    // SIIRTC_V) at offsets that are not 4-byte aligned, which the emulator does not read, in
    // offset order; the first maxListedNames of them. The detection does not see them.
    std::vector<LibraryName> unalignedNames;
};
inline constexpr std::size_t maxListedNames = 64;

// The save memory a kind stands for; None for Clock.
SaveMemory saveMemoryOf(LibraryKind kind);

// The kinds found that name a save library (every kind but Clock), in the order they appear.
std::vector<LibraryKind> saveLibraryKinds(const RomScan &scan);

// The scan of an image that arrives in pieces, in order; a name may straddle pieces. Bytes
// past the first 32 MiB are ignored, and so is a last word the image does not complete.
class RomScanner {
public:
    void feed(std::string_view piece);
    // The result, once every piece is in. The scanner starts over afterwards.
    RomScan finish();

private:
    void scanPositions(const char *data, std::size_t size, std::size_t first, std::size_t stop,
                       std::uint64_t baseOffset);
    void found(LibraryKind kind, std::uint64_t offset, std::string_view rest);
    void lookUnaligned(const char *data, std::size_t size, std::size_t at,
                       std::uint64_t baseOffset);

    RomScan m_scan;
    std::uint64_t m_received = 0;
    // The bytes from the first aligned offset not yet looked at up to what was received.
    std::string m_tail;
    std::uint64_t m_tailOffset = 0;
    bool m_plainFlash = false; // the detection's flash came from a plain FLASH
};

// The whole image in one call.
RomScan scanRom(std::string_view image);

} // namespace tamsel
