#include "sections.h"

#include "lines.h"
#include "settingline.h"

#include <cstring>
#include <string>
#include <unordered_map>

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
    next = bytes.size();
    for (;;) {
        const char *at = cursor.position();
        if (!cursor.next(line))
            break;
        if (startsSection(line)) {
            next = std::size_t(at - base);
            break;
        }
        if (!isBlankOrComment(line))
            copy.end = std::size_t(cursor.position() - base);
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

void toLowerCase(std::string &text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

} // namespace

SectionCopies findSectionCopies(std::string_view bytes, std::string_view code)
{
    SectionCopies found;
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
        if (!isHeaderOf(
                std::string_view(base + *lineStart, std::size_t(lineEnd - base) - *lineStart),
                code))
            continue;
        std::size_t next = 0;
        found.copies.push_back(copyFrom(bytes, *lineStart, next));
        p = base + next;
    }
    if (!found.copies.empty())
        markFirstShown(found, countLines(bytes.substr(0, found.copies.front().begin)));
    return found;
}

std::vector<SectionCopies> findSectionCopies(std::string_view bytes,
                                             std::span<const std::string_view> codes)
{
    std::vector<SectionCopies> found(codes.size());
    // Each code in lower case, to the first of the codes that equal it so.
    std::unordered_map<std::string, std::size_t> byCode;
    std::vector<std::size_t> sameAs(codes.size());
    std::string named;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        named.assign(codes[i]);
        toLowerCase(named);
        sameAs[i] = byCode.try_emplace(named, i).first->second;
    }

    const char *const base = bytes.data();
    const char *const end = base + bytes.size();
    const char *p = base;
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
        const std::optional<std::string_view> code = headerCode(
            std::string_view(base + *lineStart, std::size_t(lineEnd - base) - *lineStart));
        if (!code)
            continue;
        named.assign(*code);
        toLowerCase(named);
        const auto game = byCode.find(named);
        if (game == byCode.end())
            continue;
        std::size_t next = 0;
        const SectionCopy copy = copyFrom(bytes, *lineStart, next);
        p = base + next;
        SectionCopies &copies = found[game->second];
        if (copies.copies.empty()) {
            linesBefore += countLines(bytes.substr(countedTo, copy.begin - countedTo));
            countedTo = copy.begin;
            markFirstShown(copies, linesBefore);
        }
        copies.copies.push_back(copy);
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (sameAs[i] != i)
            found[i] = found[sameAs[i]];
    }
    return found;
}

} // namespace tamsel
