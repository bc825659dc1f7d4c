#include "sections.h"

#include "lines.h"
#include "settingline.h"

#include <cstring>

namespace tamsel {

bool startsSection(std::string_view line)
{
    for (const char c : line) {
        if (!isBlank(c))
            return c == '[';
    }
    return false;
}

std::optional<std::string_view> headerCode(std::string_view line)
{
    std::string_view header = trimBlanks(line);
    if (header.size() < 2 || header.front() != '[')
        return std::nullopt;
    if (header.back() != ']') {
        // "[AXVE] ; Ruby": the header before the comment.
        const std::size_t comment = header.find(';');
        if (comment == std::string_view::npos)
            return std::nullopt;
        header = trimBlanks(header.substr(0, comment));
        if (header.size() < 2 || header.back() != ']')
            return std::nullopt;
    }
    return header.substr(1, header.size() - 2);
}

bool isHeaderOf(std::string_view line, std::string_view code)
{
    const std::optional<std::string_view> named = headerCode(line);
    return named && equalsIgnoringCase(*named, code);
}

namespace {

// Where the line that ends at `end` (where its ending starts) starts, no earlier than `from`.
std::size_t lineStartBefore(std::string_view bytes, std::size_t from, std::size_t end)
{
    return std::size_t(findLineStart(bytes.data() + from, bytes.data() + end) - bytes.data());
}

// The copy whose header line starts at `begin` and whose body starts at `bodyBegin`, the next
// line that starts a section starting at `next`. Its end is found from there backwards: only
// the blank and comment lines between it and the next header are read, the lines before are
// counted.
SectionCopy copyBetween(std::string_view bytes, std::size_t begin, std::size_t bodyBegin,
                        std::size_t next)
{
    SectionCopy copy;
    copy.begin = begin;
    copy.bodyBegin = copy.end = bodyBegin;
    copy.lines = 1;
    std::size_t lineEnd = next; // after the line's ending
    while (lineEnd > bodyBegin) {
        // Its ending: CR LF, LF or CR, or none for the file's unended last line.
        std::size_t textEnd = lineEnd;
        if (bytes[textEnd - 1] == '\n') {
            --textEnd;
            if (textEnd > bodyBegin && bytes[textEnd - 1] == '\r')
                --textEnd;
        } else if (bytes[textEnd - 1] == '\r') {
            --textEnd;
        }
        const std::size_t lineBegin = lineStartBefore(bytes, bodyBegin, textEnd);
        if (!isBlankOrComment(bytes.substr(lineBegin, textEnd - lineBegin))) {
            copy.end = lineEnd;
            copy.lines = 1 + countLines(bytes.substr(bodyBegin, lineEnd - bodyBegin));
            break;
        }
        lineEnd = lineBegin;
    }
    return copy;
}

// The copy whose header line starts at `begin`. `next` gets where the line that ends it
// starts, or the end of the bytes.
SectionCopy copyFrom(std::string_view bytes, std::size_t begin, std::size_t &next)
{
    LineCursor cursor(bytes.substr(begin));
    std::string_view line;
    cursor.next(line);
    const std::size_t bodyBegin = std::size_t(cursor.position() - bytes.data());
    next = nextSectionStart(bytes, bodyBegin);
    return copyBetween(bytes, begin, bodyBegin, next);
}

// Where the line holding the "[" at `bracket` starts, blanks before it included; nothing when
// something other than blanks stands before it on its line.
std::optional<std::size_t> headerLineStart(std::string_view bytes, const char *bracket)
{
    const char *const base = bytes.data();
    const char *lineStart = bracket;
    while (lineStart > base && isBlank(lineStart[-1]))
        --lineStart;
    if (lineStart > base && lineStart[-1] != '\n' && lineStart[-1] != '\r')
        return std::nullopt;
    return std::size_t(lineStart - base);
}

void markFirstShown(SectionCopies &found, std::size_t linesBefore)
{
    if (linesBefore < std::size_t(maxLineNumber)) {
        found.firstShown = true;
        found.firstLine = int(linesBefore) + 1;
    }
}

} // namespace

std::vector<HeaderCandidate> findHeaderCandidates(std::string_view bytes, std::string_view code)
{
    std::vector<HeaderCandidate> found;
    const char *const base = bytes.data();
    const char *const end = base + bytes.size();
    const char *p = base;
    // Only a "[" can start a header, so the file is searched for that byte rather than walked
    // line by line.
    while (p < end) {
        const auto *bracket = static_cast<const char *>(std::memchr(p, '[', std::size_t(end - p)));
        if (!bracket)
            break;
        p = bracket + 1;
        // Most "[" start another game's header: the code and the "]" after it are compared
        // first. Any later "[" on the same line fails the line-start test below.
        const std::size_t room = std::size_t(end - p);
        if (room < code.size() + 1 || p[code.size()] != ']'
            || !equalsIgnoringCase(std::string_view(p, code.size()), code))
            continue;
        const std::optional<std::size_t> lineStart = headerLineStart(bytes, bracket);
        if (!lineStart)
            continue;
        const char *lineEnd = findLineEnd(bracket, end);
        found.push_back({*lineStart, std::size_t(lineEnd - base)});
        p = lineEnd;
    }
    return found;
}

SectionCopies copiesOf(std::string_view bytes, std::string_view code,
                       std::span<const HeaderCandidate> candidates)
{
    SectionCopies found;
    // A candidate starts a section: none stands within a copy before it.
    for (const HeaderCandidate &candidate : candidates) {
        if (!isHeaderOf(bytes.substr(candidate.begin, candidate.end - candidate.begin), code))
            continue;
        std::size_t next = 0;
        found.copies.push_back(copyFrom(bytes, candidate.begin, next));
    }
    if (!found.copies.empty())
        markFirstShown(found, countLines(bytes.substr(0, found.copies.front().begin)));
    return found;
}

SectionCopies findSectionCopies(std::string_view bytes, std::string_view code)
{
    return copiesOf(bytes, code, findHeaderCandidates(bytes, code));
}

std::size_t nextSectionStart(std::string_view bytes, std::size_t from)
{
    const char *const base = bytes.data();
    const char *const end = base + bytes.size();
    const char *p = base + from;
    while (p < end) {
        const auto *bracket = static_cast<const char *>(std::memchr(p, '[', std::size_t(end - p)));
        if (!bracket)
            break;
        if (const std::optional<std::size_t> lineStart = headerLineStart(bytes, bracket))
            return *lineStart;
        p = findLineEnd(bracket, end);
    }
    return bytes.size();
}

namespace {

// Eight bytes with "A" to "Z" made lower case and every other byte as it was.
std::uint64_t lowerCaseWord(std::uint64_t x)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    const std::uint64_t low = x & (ones * 0x7f);
    const std::uint64_t fromA = low + ones * (0x80 - 'A');
    const std::uint64_t pastZ = low + ones * (0x80 - 'Z' - 1);
    const std::uint64_t upper = fromA & ~pastZ & ~x & (ones * 0x80);
    return x | (upper >> 2);
}

std::uint32_t mixed(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53u;
    return std::uint32_t(h ^ (h >> 33));
}

std::uint32_t hashIgnoringCase(std::string_view code)
{
    // Codes are four letters: one word, lower-cased at once, rather than a byte at a time.
    const std::size_t n = code.size();
    if (n >= 4 && n <= 8) {
        // The first four bytes and the last four, which overlap for a code shorter than eight.
        std::uint32_t first = 0, last = 0;
        std::memcpy(&first, code.data(), 4);
        std::memcpy(&last, code.data() + n - 4, 4);
        const std::uint64_t word = first | (std::uint64_t(last) << 32);
        return mixed(lowerCaseWord(word) ^ n);
    }
    std::uint64_t hash = 14695981039346656037u;
    for (char c : code) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        hash = (hash ^ std::uint8_t(c)) * 1099511628211u;
    }
    return mixed(hash);
}

} // namespace

CodeIndex::CodeIndex(std::span<const std::string_view> codes)
    : m_codes(codes), m_first(codes.size())
{
    // Open addressing, at most half full: a lookup is one hash and a compare or two.
    std::size_t size = 16;
    while (size < codes.size() * 2)
        size *= 2;
    m_slots.assign(size, Slot{});
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::uint32_t hash = hashIgnoringCase(codes[i]);
        std::size_t slot = hash & (size - 1);
        while (m_slots[slot].entry != 0
               && !(m_slots[slot].hash == hash
                    && equalsIgnoringCase(codes[m_slots[slot].entry - 1], codes[i])))
            slot = (slot + 1) & (size - 1);
        if (m_slots[slot].entry == 0)
            m_slots[slot] = Slot{hash, std::uint32_t(i + 1)};
        m_first[i] = m_slots[slot].entry - 1;
    }
}

std::optional<std::size_t> CodeIndex::find(std::string_view code) const
{
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t hash = hashIgnoringCase(code);
    for (std::size_t slot = hash & mask; m_slots[slot].entry != 0; slot = (slot + 1) & mask) {
        if (m_slots[slot].hash == hash
            && equalsIgnoringCase(m_codes[m_slots[slot].entry - 1], code))
            return m_slots[slot].entry - 1;
    }
    return std::nullopt;
}

namespace {

// The code of the header line whose "[" is at `bracket`, and where that line's ending starts.
// Most headers are "[" the code "]" and the line's ending: read as the bytes go, without
// looking for the line's end first; any other line by headerCode's whole rule.
std::optional<std::string_view> codeOfHeader(std::string_view bytes, std::size_t lineStart,
                                             const char *bracket, const char *&lineEnd)
{
    const char *const end = bytes.data() + bytes.size();
    const char *p = bracket + 1;
    while (p < end && *p != ']' && *p != '\r' && *p != '\n')
        ++p;
    if (p < end && *p == ']' && (p + 1 == end || p[1] == '\r' || p[1] == '\n')) {
        lineEnd = p + 1;
        return std::string_view(bracket + 1, std::size_t(p - bracket - 1));
    }
    lineEnd = findLineEnd(p, end);
    const char *const base = bytes.data();
    return headerCode(std::string_view(base + lineStart, std::size_t(lineEnd - base) - lineStart));
}

} // namespace

IndexedCopies findSectionCopies(std::string_view bytes, const CodeIndex &codes)
{
    IndexedCopies result;
    std::vector<IndexedCopy> &found = result.copies;
    found.reserve(codes.size());
    std::vector<unsigned char> seen(codes.size(), 0);
    const char *const base = bytes.data();
    const char *const end = base + bytes.size();
    const char *p = base;
    // Lines are counted as the search goes, each once.
    std::size_t countedTo = 0, linesBefore = 0;
    while (p < end) {
        const auto *bracket = static_cast<const char *>(std::memchr(p, '[', std::size_t(end - p)));
        if (!bracket)
            break;
        p = bracket + 1;
        const std::optional<std::size_t> lineStart = headerLineStart(bytes, bracket);
        if (!lineStart)
            continue;
        const char *lineEnd = nullptr;
        const std::optional<std::string_view> named =
            codeOfHeader(bytes, *lineStart, bracket, lineEnd);
        p = lineEnd;
        const std::optional<std::size_t> code = named ? codes.find(*named) : std::nullopt;
        if (!code)
            continue;
        IndexedCopy indexed;
        indexed.code = *code;
        // The header's ending, then the next line that starts a section ends the copy.
        std::size_t bodyBegin = std::size_t(lineEnd - base);
        if (lineEnd < end)
            bodyBegin += (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1;
        const std::size_t next = nextSectionStart(bytes, bodyBegin);
        indexed.copy = copyBetween(bytes, *lineStart, bodyBegin, next);
        p = base + next;
        linesBefore += countLines(bytes.substr(countedTo, indexed.copy.begin - countedTo));
        if (!seen[*code]) {
            seen[*code] = 1;
            indexed.firstShown = linesBefore < std::size_t(maxLineNumber);
        }
        linesBefore += indexed.copy.lines;
        result.linesInCopies += indexed.copy.lines;
        countedTo = indexed.copy.end;
        found.push_back(indexed);
    }
    result.lines = linesBefore + countLines(bytes.substr(countedTo));
    return result;
}

} // namespace tamsel
