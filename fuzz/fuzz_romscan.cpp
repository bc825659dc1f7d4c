// The ROM scan on any bytes, whole and in pieces.
//
// Input: a byte n (taken mod 8), n 16-bit piece lengths, then the image. The scan in those
// pieces (and the rest) must equal the scan of the whole, and its names must be exactly the
// aligned offsets where a library name begins within the last whole word; its unaligned names
// the other offsets where a library's full name does.
#include "check.h"

#include "rom/romscan.h"

#include <cstring>
#include <vector>

using namespace tamsel;

namespace {

struct Expected {
    std::uint32_t offset;
    LibraryKind kind;
};

std::vector<Expected> namesByPlainLoop(std::string_view image)
{
    static const struct {
        const char *prefix;
        LibraryKind kind;
    } prefixes[] = {{"EEPROM_", LibraryKind::Eeprom},   {"SRAM_", LibraryKind::Sram},
                    {"FLASH1M_", LibraryKind::Flash1M}, {"FLASH512_", LibraryKind::Flash512},
                    {"FLASH", LibraryKind::Flash},      {"SIIRTC_V", LibraryKind::Clock}};
    std::vector<Expected> found;
    const std::size_t end = image.size() & ~std::size_t(3);
    for (std::size_t p = 0; p + 4 <= end; p += 4) {
        for (const auto &entry : prefixes) {
            const std::size_t n = std::strlen(entry.prefix);
            if (p + n <= end && std::memcmp(image.data() + p, entry.prefix, n) == 0) {
                found.push_back({std::uint32_t(p), entry.kind});
                break;
            }
        }
    }
    return found;
}

std::vector<Expected> unalignedByPlainLoop(std::string_view image)
{
    static const struct {
        const char *text;
        LibraryKind kind;
    } fullNames[] = {{"EEPROM_V", LibraryKind::Eeprom},     {"SRAM_V", LibraryKind::Sram},
                     {"SRAM_F_V", LibraryKind::Sram},       {"FLASH_V", LibraryKind::Flash},
                     {"FLASH512_V", LibraryKind::Flash512}, {"FLASH1M_V", LibraryKind::Flash1M},
                     {"SIIRTC_V", LibraryKind::Clock}};
    std::vector<Expected> found;
    const std::size_t end = image.size() & ~std::size_t(3);
    for (std::size_t p = 0; p < end; ++p) {
        if (p % 4 == 0)
            continue;
        for (const auto &entry : fullNames) {
            const std::size_t n = std::strlen(entry.text);
            if (p + n <= end && std::memcmp(image.data() + p, entry.text, n) == 0) {
                found.push_back({std::uint32_t(p), entry.kind});
                break;
            }
        }
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::Input input(data, size);
    std::vector<std::size_t> pieces(input.byte() % 8);
    for (std::size_t &piece : pieces)
        piece = input.word();
    const std::string_view image = input.rest();

    const RomScan whole = scanRom(image);
    RomScanner scanner;
    std::string_view rest = image;
    for (std::size_t piece : pieces) {
        scanner.feed(rest.substr(0, piece));
        rest.remove_prefix(std::min(piece, rest.size()));
    }
    scanner.feed(rest);
    const RomScan inPieces = scanner.finish();
    FUZZ_CHECK(inPieces.names == whole.names);
    FUZZ_CHECK(inPieces.unalignedNames == whole.unalignedNames);
    FUZZ_CHECK(inPieces.nameCount == whole.nameCount);
    FUZZ_CHECK(inPieces.kinds == whole.kinds);
    FUZZ_CHECK(inPieces.detection == whole.detection);
    FUZZ_CHECK(inPieces.bytesScanned == whole.bytesScanned);
    FUZZ_CHECK(whole.bytesScanned == (image.size() & ~std::size_t(3)));

    const std::vector<Expected> expected = namesByPlainLoop(image);
    FUZZ_CHECK(whole.nameCount == expected.size());
    FUZZ_CHECK(whole.names.size() == std::min(expected.size(), maxListedNames));
    for (std::size_t i = 0; i < whole.names.size(); ++i) {
        const LibraryName &name = whole.names[i];
        FUZZ_CHECK(name.offset == expected[i].offset && name.kind == expected[i].kind);
        // The name's text stands there, within the scanned bytes, and is not longer than allowed.
        FUZZ_CHECK(name.name.size() <= maxNameLength);
        FUZZ_CHECK(name.offset + name.name.size() <= whole.bytesScanned);
        FUZZ_CHECK(image.substr(name.offset, name.name.size()) == name.name);
    }

    const std::vector<Expected> unaligned = unalignedByPlainLoop(image);
    FUZZ_CHECK(whole.unalignedNames.size() == std::min(unaligned.size(), maxListedNames));
    for (std::size_t i = 0; i < whole.unalignedNames.size(); ++i) {
        const LibraryName &name = whole.unalignedNames[i];
        FUZZ_CHECK(name.offset == unaligned[i].offset && name.kind == unaligned[i].kind);
        FUZZ_CHECK(name.offset + name.name.size() <= whole.bytesScanned);
        FUZZ_CHECK(image.substr(name.offset, name.name.size()) == name.name);
    }
    return 0;
}
