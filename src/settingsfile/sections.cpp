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

// The copy whose header line starts at `begin`. `next` gets where the line that ends it
// starts, or the end of the bytes.
SectionCopy copyFrom(std::string_view bytes, std::size_t begin, std::size_t &next)
{
    const char *const base = bytes.data();
    SectionCopy copy;
    copy.begin = begin;
    LineCursor cursor(bytes.substr(begin));
    std::string_view line;
    cursor.next(line);
    copy.bodyBegin = copy.end = std::size_t(cursor.position() - base);
    copy.lines = 1;
    next = bytes.size();
    for (std::size_t walked = 1;; ++walked) {
        const char *at = cursor.position();
        if (!cursor.next(line))
            break;
        if (startsSection(line)) {
            next = std::size_t(at - base);
            break;
        }
        if (!isBlankOrComment(line)) {
            copy.end = std::size_t(cursor.position() - base);
            copy.lines = walked + 1;
        }
    }
    return copy;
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

std::uint32_t hashIgnoringCase(std::string_view code)
{
    std::uint32_t hash = 2166136261u;
    for (char c : code) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    }
    // FNV's low bits alone cluster for codes that differ in one letter: mixed, the slots they
    // choose spread.
    hash = (hash ^ (hash >> 16)) * 0x45d9f3bu;
    return hash ^ (hash >> 16);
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

IndexedCopies findSectionCopies(std::string_view bytes, const CodeIndex &codes)
{
    IndexedCopies result;
    std::vector<IndexedCopy> &found = result.copies;
    std::vector<bool> seen;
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
        const char *lineEnd = findLineEnd(bracket, end);
        p = lineEnd;
        const std::optional<std::string_view> named = headerCode(
            std::string_view(base + *lineStart, std::size_t(lineEnd - base) - *lineStart));
        const std::optional<std::size_t> code = named ? codes.find(*named) : std::nullopt;
        if (!code)
            continue;
        IndexedCopy indexed;
        indexed.code = *code;
        std::size_t next = 0;
        indexed.copy = copyFrom(bytes, *lineStart, next);
        p = base + next;
        if (seen.size() <= *code)
            seen.resize(*code + 1);
        linesBefore += countLines(bytes.substr(countedTo, indexed.copy.begin - countedTo));
        if (!seen[*code]) {
            seen[*code] = true;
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
