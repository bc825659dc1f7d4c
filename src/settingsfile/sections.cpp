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
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    if (first == line.size() || line[first] != '[')
        return std::nullopt;
    const std::size_t close = line.find(']', first + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return line.substr(first + 1, close - first - 1);
}

std::string_view lineAfterMark(std::string_view bytes, std::size_t begin, std::size_t end)
{
    std::string_view line = bytes.substr(begin, end - begin);
    if (begin == 0 && line.starts_with(byteOrderMark))
        line.remove_prefix(byteOrderMark.size());
    return line;
}

std::optional<std::size_t> headerOfCodeEnd(std::string_view line, std::string_view code,
                                           bool exactCase)
{
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    const std::size_t close = first + 1 + code.size();
    if (close >= line.size() || line[first] != '[' || line[close] != ']')
        return std::nullopt;
    const std::string_view named = line.substr(first + 1, code.size());
    if (exactCase ? named != code : !equalsIgnoringCase(named, code))
        return std::nullopt;
    return close + 1;
}

bool isHeaderOf(std::string_view line, std::string_view code)
{
    return headerOfCodeEnd(line, code).has_value();
}

namespace {

// The copy whose header line starts at `begin` and whose body starts at `bodyBegin`, read line
// by line up to the next line that starts a section, whose start `next` gets (the end of the
// bytes when none does). The copy ends after its last line that is neither blank nor a comment;
// `walked` gets the lines from its body's start to `next`.
SectionCopy copyFrom(std::string_view bytes, std::size_t begin, std::size_t bodyBegin,
                     std::size_t &next, std::size_t &walked)
{
    SectionCopy copy;
    copy.begin = begin;
    copy.bodyBegin = copy.end = bodyBegin;
    copy.lines = 1;
    const char *const base = bytes.data();
    const char *const end = base + bytes.size();
    const char *p = base + bodyBegin;
    std::size_t lines = 0;
    while (p < end) {
        const char *first = p;
        while (first < end && isBlank(*first))
            ++first;
        if (first < end && *first == '[')
            break;
        const char *lineEnd = first;
        if (first < end && *first != '\r' && *first != '\n')
            lineEnd = findLineEnd(first + 1, end);
        // Its ending: CR LF, LF or CR, or none for the file's unended last line.
        const char *after = lineEnd;
        if (after < end)
            after += (*after == '\r' && after + 1 < end && after[1] == '\n') ? 2 : 1;
        ++lines;
        if (first != lineEnd && *first != '#' && *first != ';') {
            copy.end = std::size_t(after - base);
            copy.lines = 1 + lines;
        }
        p = after;
    }
    next = std::size_t(p - base);
    walked = lines;
    return copy;
}

// The same, from the header line alone.
SectionCopy copyFrom(std::string_view bytes, std::size_t begin, std::size_t &next)
{
    LineCursor cursor(bytes.substr(begin));
    std::string_view line;
    cursor.next(line);
    const std::size_t bodyBegin = std::size_t(cursor.position() - bytes.data());
    std::size_t walked = 0;
    return copyFrom(bytes, begin, bodyBegin, next, walked);
}

// Where the line holding the "[" at `bracket` starts, blanks before it included, and a byte
// order mark that begins the file; nothing when something else stands before it on its line.
std::optional<std::size_t> headerLineStart(std::string_view bytes, const char *bracket)
{
    const char *const base = bytes.data();
    const char *lineStart = bracket;
    while (lineStart > base && isBlank(lineStart[-1]))
        --lineStart;
    if (lineStart == base + byteOrderMark.size() && bytes.starts_with(byteOrderMark))
        return 0;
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
    // Every candidate starts a section, so no candidate lies inside the copy before it.
    for (const HeaderCandidate &candidate : candidates) {
        if (!isHeaderOf(lineAfterMark(bytes, candidate.begin, candidate.end), code))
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

// The eight bytes a code of four to eight bytes is known by, letter case aside: its first four
// and its last four, which overlap for a code shorter than eight. Two such codes of one length
// are the same, letter case aside, exactly when their words are.
std::uint64_t shortCodeWord(std::string_view code)
{
    std::uint32_t first = 0, last = 0;
    std::memcpy(&first, code.data(), 4);
    std::memcpy(&last, code.data() + code.size() - 4, 4);
    return lowerCaseWord(first | (std::uint64_t(last) << 32));
}

bool isShortCode(std::string_view code)
{
    return code.size() >= 4 && code.size() <= 8;
}

std::uint32_t hashOf(std::uint64_t word, std::size_t size)
{
    const std::uint64_t h = (word ^ (std::uint64_t(size) << 59)) * 0x9e3779b97f4a7c15u;
    return std::uint32_t(h >> 32);
}

// Any other code's hash, letter case aside.
std::uint32_t longCodeHash(std::string_view code)
{
    std::uint64_t hash = 14695981039346656037u;
    for (char c : code) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        hash = (hash ^ std::uint8_t(c)) * 1099511628211u;
    }
    return hashOf(hash, code.size());
}

// A slot marks such a hash by its top bit, which no code's length sets.
constexpr std::uint32_t longCodeMark = 0x80000000u;

} // namespace

CodeIndex::CodeIndex(std::span<const std::string_view> codes)
    : m_codes(codes), m_first(codes.size())
{
    // Open addressing, at most a quarter full: most lookups, and most of the many that find
    // nothing, read one slot.
    std::size_t size = 16;
    m_shift = 28;
    while (size < codes.size() * 4) {
        size *= 2;
        --m_shift;
    }
    m_slots.assign(size, Slot{});
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string_view code = codes[i];
        std::optional<std::size_t> known;
        Slot slot;
        std::size_t at = 0;
        if (isShortCode(code)) {
            slot.word = shortCodeWord(code);
            slot.sizeOrHash = std::uint32_t(code.size());
            known = findShort(slot.word, slot.sizeOrHash);
            at = hashOf(slot.word, code.size()) >> m_shift;
        } else {
            const std::uint32_t hash = longCodeHash(code);
            slot.sizeOrHash = hash | longCodeMark;
            known = findLong(hash, code);
            at = hash >> m_shift;
        }
        if (known) {
            m_first[i] = *known;
            continue;
        }
        while (m_slots[at].entry != 0)
            at = (at + 1) & (size - 1);
        slot.entry = std::uint32_t(i + 1);
        m_slots[at] = slot;
        m_first[i] = i;
    }
}

std::optional<std::size_t> CodeIndex::findShort(std::uint64_t word, std::uint32_t size) const
{
    const std::size_t mask = m_slots.size() - 1;
    // The word holds the whole code, so no byte of the codes is read again.
    for (std::size_t at = hashOf(word, size) >> m_shift; m_slots[at].entry != 0;
         at = (at + 1) & mask) {
        if (m_slots[at].word == word && m_slots[at].sizeOrHash == size)
            return m_slots[at].entry - 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> CodeIndex::find(std::string_view code) const
{
    if (isShortCode(code))
        return findShort(shortCodeWord(code), std::uint32_t(code.size()));
    return findLong(longCodeHash(code), code);
}

std::optional<std::size_t> CodeIndex::findLong(std::uint32_t hash, std::string_view code) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash >> m_shift; m_slots[at].entry != 0; at = (at + 1) & mask) {
        if (m_slots[at].sizeOrHash == (hash | longCodeMark)
            && equalsIgnoringCase(m_codes[m_slots[at].entry - 1], code))
            return m_slots[at].entry - 1;
    }
    return std::nullopt;
}

namespace {

// The code of the header line whose "[" is at `bracket`, and where that line's ending starts:
// up to the first "]", read as the bytes go; nothing for a line with no "]".
std::optional<std::string_view> codeOfHeader(std::string_view bytes, const char *bracket,
                                             const char *&lineEnd)
{
    const char *const end = bytes.data() + bytes.size();
    const char *p = bracket + 1;
    while (p < end && *p != ']' && *p != '\r' && *p != '\n')
        ++p;
    if (p < end && *p == ']') {
        lineEnd = findLineEnd(p + 1, end);
        return std::string_view(bracket + 1, std::size_t(p - bracket - 1));
    }
    lineEnd = p;
    return std::nullopt;
}

// The first code of the index that the header line at `bracket` names: what stands before its
// first "]", or, for a code that holds a "]" itself, before a later one.
std::optional<std::size_t> indexedCodeOfHeader(std::string_view bytes, const char *bracket,
                                               const char *&lineEnd, const CodeIndex &codes)
{
    const std::optional<std::string_view> named = codeOfHeader(bytes, bracket, lineEnd);
    if (!named)
        return std::nullopt;
    if (const std::optional<std::size_t> code = codes.find(*named))
        return code;
    for (const char *p = named->data() + named->size() + 1; p < lineEnd; ++p)
        if (*p == ']')
            if (const std::optional<std::size_t> code =
                    codes.find(std::string_view(bracket + 1, std::size_t(p - bracket - 1))))
                return code;
    return std::nullopt;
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
        const std::optional<std::size_t> code = indexedCodeOfHeader(bytes, bracket, lineEnd, codes);
        p = lineEnd;
        if (!code)
            continue;
        IndexedCopy indexed;
        indexed.code = *code;
        // The header's ending, then the next line that starts a section ends the copy.
        std::size_t bodyBegin = std::size_t(lineEnd - base);
        if (lineEnd < end)
            bodyBegin += (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1;
        std::size_t next = 0, walked = 0;
        indexed.copy = copyFrom(bytes, *lineStart, bodyBegin, next, walked);
        p = base + next;
        linesBefore += countLines(bytes.substr(countedTo, indexed.copy.begin - countedTo));
        if (!seen[*code]) {
            seen[*code] = 1;
            indexed.firstShown = linesBefore < std::size_t(maxLineNumber);
        }
        // The header, and the lines read after it.
        linesBefore += 1 + walked;
        result.linesInCopies += indexed.copy.lines;
        countedTo = next;
        found.push_back(indexed);
    }
    result.lines = linesBefore + countLines(bytes.substr(countedTo));
    return result;
}

} // namespace tamsel
