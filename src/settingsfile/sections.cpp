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
        const char *lineStart = bracket;
        while (lineStart > base && isBlank(lineStart[-1]))
            --lineStart;
        if (lineStart > base && lineStart[-1] != '\n' && lineStart[-1] != '\r')
            continue;
        const char *lineEnd = findLineEnd(bracket, end);
        if (!isHeaderOf(std::string_view(lineStart, std::size_t(lineEnd - lineStart)), code))
            continue;
        SectionCopy copy;
        copy.begin = std::size_t(lineStart - base);
        LineCursor cursor(bytes.substr(copy.begin));
        std::string_view line;
        cursor.next(line);
        copy.bodyBegin = copy.end = std::size_t(cursor.position() - base);
        p = end;
        for (;;) {
            const char *at = cursor.position();
            if (!cursor.next(line))
                break;
            if (startsSection(line)) {
                p = at;
                break;
            }
            if (!isBlankOrComment(line))
                copy.end = std::size_t(cursor.position() - base);
        }
        found.copies.push_back(copy);
    }
    if (!found.copies.empty()) {
        const std::size_t before = countLines(bytes.substr(0, found.copies.front().begin));
        if (before < std::size_t(maxLineNumber)) {
            found.firstShown = true;
            found.firstLine = int(before) + 1;
        }
    }
    return found;
}

} // namespace tamsel
