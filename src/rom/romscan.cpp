#include "romscan.h"

#include <algorithm>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsel {

namespace {

// How many bytes must follow an aligned position before it and the three positions after it
// can be judged as in the middle of the image: room for the longest name starting at the last
// of them, and for up to three bytes of a last word that the image may not complete.
constexpr std::size_t lookahead = 3 + maxNameLength + 3;

// In the order they are tried: "FLASH1M_" and "FLASH512_" before any other "FLASH".
constexpr struct {
    std::string_view prefix;
    LibraryKind kind;
} prefixes[] = {
    {"EEPROM_", LibraryKind::Eeprom},   {"SRAM_", LibraryKind::Sram},
    {"FLASH1M_", LibraryKind::Flash1M}, {"FLASH512_", LibraryKind::Flash512},
    {"FLASH", LibraryKind::Flash},      {"SIIRTC_V", LibraryKind::Clock},
};

std::optional<LibraryKind> kindAt(const char *p, std::size_t available)
{
    for (const auto &entry : prefixes)
        if (available >= entry.prefix.size()
            && std::memcmp(p, entry.prefix.data(), entry.prefix.size()) == 0)
            return entry.kind;
    return std::nullopt;
}

bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string nameAt(const char *p, std::size_t available)
{
    std::size_t run = 0;
    while (run < available && run < maxNameLength && isNameCharacter(p[run]))
        ++run;
    for (std::size_t i = 0; i + 2 < run; ++i) {
        if (p[i] == '_' && p[i + 1] == 'V' && isDigit(p[i + 2])) {
            std::size_t end = i + 2;
            while (end < run && isDigit(p[end]))
                ++end;
            return std::string(p, end);
        }
    }
    return std::string(p, run);
}

// Every name begins with one of these four words.
std::uint32_t wordOf(const char *text)
{
    std::uint32_t word;
    std::memcpy(&word, text, 4);
    return word;
}
const std::uint32_t firstWords[4] = {wordOf("EEPR"), wordOf("SRAM"), wordOf("FLAS"),
                                     wordOf("SIIR")};

bool isFirstWord(const char *p)
{
    const std::uint32_t word = wordOf(p);
    return word == firstWords[0] || word == firstWords[1] || word == firstWords[2]
           || word == firstWords[3];
}

// The libraries' full names, looked for at the offsets the emulator does not read as well. Each
// has "_V" 4 to 8 bytes after its start, a pair almost no other bytes hold.
constexpr struct {
    std::string_view text;
    LibraryKind kind;
} fullNames[] = {
    {"EEPROM_V", LibraryKind::Eeprom},     {"SRAM_V", LibraryKind::Sram},
    {"SRAM_F_V", LibraryKind::Sram},       {"FLASH_V", LibraryKind::Flash},
    {"FLASH512_V", LibraryKind::Flash512}, {"FLASH1M_V", LibraryKind::Flash1M},
    {"SIIRTC_V", LibraryKind::Clock},
};
// Where the "_V" of a full name can stand, from its start: the nearest, or the farthest.
constexpr std::size_t versionMarkAt(bool farthest)
{
    std::size_t at = farthest ? 0 : maxNameLength;
    for (const auto &entry : fullNames)
        at = farthest ? std::max(at, entry.text.size() - 2) : std::min(at, entry.text.size() - 2);
    return at;
}

std::size_t roundUpToWord(std::size_t n)
{
    return (n + 3) & ~std::size_t(3);
}

} // namespace

void detectNext(Detection &detection, bool &plainFlash, LibraryKind kind)
{
    SaveMemory &memory = detection.saveMemory;
    const bool nothingYet = memory == SaveMemory::None;
    switch (kind) {
    case LibraryKind::Eeprom:
        if (nothingYet || plainFlash) {
            memory = SaveMemory::Eeprom;
            plainFlash = false;
        }
        break;
    case LibraryKind::Sram:
        if (nothingYet || plainFlash || memory == SaveMemory::Eeprom) {
            memory = SaveMemory::Sram;
            plainFlash = false;
        }
        break;
    case LibraryKind::Flash1M:
        if (nothingYet)
            memory = SaveMemory::Flash128K;
        break;
    case LibraryKind::Flash512:
        if (nothingYet)
            memory = SaveMemory::Flash64K;
        break;
    case LibraryKind::Flash:
        if (nothingYet) {
            memory = SaveMemory::Flash64K;
            plainFlash = true;
        }
        break;
    case LibraryKind::Clock:
        detection.realTimeClock = true;
        break;
    }
}

SaveMemory saveMemoryOf(LibraryKind kind)
{
    switch (kind) {
    case LibraryKind::Eeprom:
        return SaveMemory::Eeprom;
    case LibraryKind::Sram:
        return SaveMemory::Sram;
    case LibraryKind::Flash1M:
        return SaveMemory::Flash128K;
    case LibraryKind::Flash512:
    case LibraryKind::Flash:
        return SaveMemory::Flash64K;
    case LibraryKind::Clock:
        break;
    }
    return SaveMemory::None;
}

std::vector<LibraryKind> saveLibraryKinds(const RomScan &scan)
{
    std::vector<LibraryKind> kinds;
    std::copy_if(scan.kinds.begin(), scan.kinds.end(), std::back_inserter(kinds),
                 [](LibraryKind kind) { return kind != LibraryKind::Clock; });
    return kinds;
}

void RomScanner::found(LibraryKind kind, std::uint64_t offset, std::string_view rest)
{
    ++m_scan.nameCount;
    if (m_scan.names.size() < maxListedNames)
        m_scan.names.push_back({kind, std::uint32_t(offset), nameAt(rest.data(), rest.size())});
    if (std::find(m_scan.kinds.begin(), m_scan.kinds.end(), kind) == m_scan.kinds.end())
        m_scan.kinds.push_back(kind);

    detectNext(m_scan.detection, m_plainFlash, kind);
}

// A full name starting at `at`, which is not 4-byte aligned; read no further than `size`.
void RomScanner::lookUnaligned(const char *data, std::size_t size, std::size_t at,
                               std::uint64_t baseOffset)
{
    const char first = data[at];
    if (first != 'E' && first != 'S' && first != 'F')
        return;
    const std::size_t available = std::min(size - at, maxNameLength);
    for (const auto &entry : fullNames) {
        if (available >= entry.text.size()
            && std::memcmp(data + at, entry.text.data(), entry.text.size()) == 0) {
            if (m_scan.unalignedNames.size() < maxListedNames)
                m_scan.unalignedNames.push_back(
                    {entry.kind, std::uint32_t(baseOffset + at), nameAt(data + at, available)});
            return;
        }
    }
}

// Looks at the aligned positions first, first + 4, ... below `stop` of `data`, whose byte 0
// lies at `baseOffset` in the image; names are read no further than `size`.
void RomScanner::scanPositions(const char *data, std::size_t size, std::size_t first,
                               std::size_t stop, std::uint64_t baseOffset)
{
    stop = std::min(stop, size >= 4 ? size - 3 : 0);
    std::size_t p = first;
    // The aligned position `at`, and the three after it.
    auto look = [&](std::size_t at) {
        if (isFirstWord(data + at)) {
            const std::size_t available = std::min(size - at, maxNameLength);
            if (const auto kind = kindAt(data + at, available))
                found(*kind, baseOffset + at, std::string_view(data + at, available));
        }
        for (std::size_t off = at + 1; off < at + 4; ++off)
            lookUnaligned(data, size, off, baseOffset);
    };
#if defined(__SSE2__)
    // Sixteen words at a time against the four first words; almost every block has none.
    const __m128i w0 = _mm_set1_epi32(int(firstWords[0]));
    const __m128i w1 = _mm_set1_epi32(int(firstWords[1]));
    const __m128i w2 = _mm_set1_epi32(int(firstWords[2]));
    const __m128i w3 = _mm_set1_epi32(int(firstWords[3]));
    auto hits = [&](const char *at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(block, w0), _mm_cmpeq_epi32(block, w1)),
                            _mm_or_si128(_mm_cmpeq_epi32(block, w2), _mm_cmpeq_epi32(block, w3)));
    };
    // "_V" starting at any of the sixteen bytes from `at`.
    const __m128i underscore = _mm_set1_epi8('_');
    const __m128i letterV = _mm_set1_epi8('V');
    auto versionMarks = [&](const char *at) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1));
        return _mm_and_si128(_mm_cmpeq_epi8(here, underscore), _mm_cmpeq_epi8(next, letterV));
    };
    // The marks' last vector starts 56 bytes on and reads 17 bytes.
    static_assert(versionMarkAt(false) >= 4 && 63 + versionMarkAt(true) <= 56 + 15);
    constexpr std::size_t blockReads = 56 + 17;
    for (; p + 64 <= stop && p + blockReads <= size; p += 64) {
        const char *at = data + p;
        const __m128i names = _mm_or_si128(_mm_or_si128(hits(at), hits(at + 16)),
                                           _mm_or_si128(hits(at + 32), hits(at + 48)));
        // A full name starting in these 64 bytes has its "_V" within 4 to 71 bytes of `at`.
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(versionMarks(at + 4), versionMarks(at + 20)),
                                      _mm_or_si128(versionMarks(at + 36), versionMarks(at + 52))),
                         versionMarks(at + 56));
        if (_mm_movemask_epi8(_mm_or_si128(names, marks)) == 0)
            continue;
        for (std::size_t q = p; q < p + 64; q += 4)
            look(q);
    }
#endif
    for (; p < stop; p += 4)
        look(p);
}

void RomScanner::feed(std::string_view piece)
{
    if (m_received >= romScanLimit)
        return;
    piece = piece.substr(0, std::size_t(romScanLimit - m_received));
    const std::uint64_t pieceOffset = m_received;
    m_received += piece.size();

    if (m_tail.size() + piece.size() < 4 * lookahead) {
        // A small piece goes through the tail.
        m_tail.append(piece);
        if (m_tail.size() < lookahead)
            return;
        const std::size_t stop = m_tail.size() - lookahead + 1;
        scanPositions(m_tail.data(), m_tail.size(), 0, stop, m_tailOffset);
        const std::size_t decided = roundUpToWord(stop);
        m_tail.erase(0, decided);
        m_tailOffset += decided;
        return;
    }

    // The tail's positions, with the piece's first bytes after them; then the piece in place.
    const std::size_t tailPositions = m_tail.size();
    m_tail.append(piece.substr(0, lookahead));
    scanPositions(m_tail.data(), m_tail.size(), 0, tailPositions, m_tailOffset);

    const std::size_t first = std::size_t((4 - pieceOffset % 4) % 4);
    const std::size_t stop = piece.size() - lookahead + 1;
    scanPositions(piece.data(), piece.size(), first, stop, pieceOffset);
    const std::size_t next = first + roundUpToWord(stop - first);
    m_tail.assign(piece.substr(next));
    m_tailOffset = pieceOffset + next;
}

RomScan RomScanner::finish()
{
    const std::uint64_t end = m_received & ~std::uint64_t(3);
    const std::size_t tailEnd = std::size_t(end > m_tailOffset ? end - m_tailOffset : 0);
    scanPositions(m_tail.data(), std::min(tailEnd, m_tail.size()), 0, tailEnd, m_tailOffset);
    m_scan.bytesScanned = std::size_t(end);
    RomScan scan = std::move(m_scan);
    *this = RomScanner();
    return scan;
}

RomScan scanRom(std::string_view image)
{
    RomScanner scanner;
    scanner.feed(image);
    return scanner.finish();
}

} // namespace tamsel
