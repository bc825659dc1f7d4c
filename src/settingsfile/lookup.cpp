#include "lookup.h"

#include "reading.h"
#include "sections.h"

#include <algorithm>

namespace tamsel {

namespace {

template <typename LineList> int findCodeLineIn(const LineList &lines, std::string_view gameCode)
{
    const int limit = int(std::min<std::size_t>(lines.size(), maxLineNumber));
    for (int i = 0; i < limit; ++i) {
        if (codeField(lines[std::size_t(i)]) == gameCode)
            return i;
    }
    return -1;
}

template <typename LineList>
LookupResult lookupSectionIn(const LineList &lines, std::string_view gameCode)
{
    LookupResult result;
    const int index = findCodeLineIn(lines, gameCode);
    if (index < 0) {
        if (lines.size() > std::size_t(maxLineNumber)) {
            result.outcome = LookupResult::Outcome::Overflow;
            result.line = maxLineNumber;
            result.linesExamined = maxLineNumber;
        } else {
            result.linesExamined = int(lines.size());
        }
        return result;
    }
    result.line = index + 1;
    result.linesExamined = index + 1;
    if (lines.size() - std::size_t(index) < 4) {
        result.outcome = LookupResult::Outcome::TooFewLines;
        return result;
    }
    result.outcome = LookupResult::Outcome::Found;
    for (std::size_t i = 0; i < 3; ++i)
        result.settingLines[i] = std::string(lines[std::size_t(index) + 1 + i]);
    return result;
}

} // namespace

int findCodeLine(const Lines &lines, std::string_view gameCode)
{
    return findCodeLineIn(lines, gameCode);
}

int findCodeLine(const LineViews &lines, std::string_view gameCode)
{
    return findCodeLineIn(lines, gameCode);
}

SectionLookup lookupSection(std::string_view bytes, std::string_view gameCode)
{
    SectionLookup result;
    const SectionCopies found = findSectionCopies(bytes, gameCode);
    if (!found.firstShown) {
        const std::size_t lines = countLines(bytes);
        result.linesExamined = int(std::min<std::size_t>(lines, maxLineNumber));
        if (lines > std::size_t(maxLineNumber))
            result.outcome = SectionLookup::Outcome::Overflow;
        return result;
    }
    const SectionCopy &copy = found.copies.front();
    const SectionReading reading =
        readSection(bytes.substr(copy.begin, copy.end - copy.begin), gameCode);
    result.outcome = SectionLookup::Outcome::Found;
    result.line = found.firstLine;
    result.linesExamined = found.firstLine;
    result.settings = reading.settings;
    result.values = reading.values;
    return result;
}

LookupResult lookupSection(const Lines &lines, std::string_view gameCode)
{
    return lookupSectionIn(lines, gameCode);
}

LookupResult lookupSection(const LineViews &lines, std::string_view gameCode)
{
    return lookupSectionIn(lines, gameCode);
}

LookupResult lookupSection(std::string_view fileBytes, std::string_view gameCode)
{
    const LineViews lines = splitLineViews(fileBytes);
    LookupResult result = lookupSectionIn(lines, gameCode);
    if (result.line > 0)
        result.offset = std::size_t(lines[std::size_t(result.line - 1)].data() - fileBytes.data());
    return result;
}

} // namespace tamsel
