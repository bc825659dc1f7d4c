/*
 * Finds the game's first copy within the line limit and reads only that copy's bytes; when there
 * is none, the file's line count tells a file that ends within the limit from one that goes on
 * past it.
 */
#include "lookup.h"

#include "lines.h"
#include "reading.h"
#include "sections.h"

#include <algorithm>

namespace tamsel {

LookupResult lookupSection(std::string_view bytes, std::string_view gameCode)
{
    return lookupSection(bytes, gameCode, findSectionCopies(bytes, gameCode));
}

LookupResult lookupSection(std::string_view bytes, std::string_view gameCode,
                           const SectionCopies &found)
{
    LookupResult result;
    if (!found.firstShown) {
        const std::size_t lines = countLines(bytes);
        // The minimum is taken before narrowing to int: 40000 lines give 32767 and Overflow, while
        // exactly 32767 lines stay NotFound.
        result.linesExamined = int(std::min<std::size_t>(lines, maxLineNumber));
        if (lines > std::size_t(maxLineNumber))
            result.outcome = LookupResult::Outcome::Overflow;
        return result;
    }
    const SectionCopy &copy = found.copies.front();
    const SectionReading reading =
        readSection(bytes.substr(copy.begin, copy.end - copy.begin), gameCode);
    result.outcome = LookupResult::Outcome::Found;
    result.line = found.firstLine;
    result.linesExamined = found.firstLine;
    result.settings = reading.settings;
    result.values = reading.values;
    return result;
}

} // namespace tamsel
