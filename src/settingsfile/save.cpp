#include "save.h"

#include "lookup.h"
#include "sectionremoval.h"

namespace tamsel {

namespace {

// Index of the old section's first line, or -1 when the game has none.
int sectionStart(const LineViews &lines, std::string_view gameCode, SectionRecord record,
                 bool recordCurrent)
{
    if (recordCurrent) {
        if (!record.found)
            return -1;
        const std::size_t index = std::size_t(record.sectline - 1);
        if (record.sectline >= 1 && index < lines.size() && codeField(lines[index]) == gameCode)
            return int(index);
    }
    return findCodeLine(lines, gameCode);
}

void appendLines(std::string &out, LineViews::const_iterator first, LineViews::const_iterator last)
{
    for (; first != last; ++first) {
        out += *first;
        out += "\r\n";
    }
}

} // namespace

SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode, const Lines &section,
                       SectionRecord record, bool recordCurrent)
{
    SaveResult result;
    // The file is read through views into its bytes; only the kept lines are copied, once.
    const LineViews lines = splitLineViews(fileBytes);
    const int start = sectionStart(lines, gameCode, record, recordCurrent);

    if (start < 0) {
        result.sectline = int(lines.size()) + 1;
        if (result.sectline > maxLineNumber) {
            result.outcome = SaveResult::Outcome::TooManyLines;
            return result;
        }
        result.bytes.reserve(fileBytes.size() + 64);
        result.bytes.append(fileBytes);
        if (!endsWithLineBreak(fileBytes))
            result.bytes += "\r\n";
        appendLines(result.bytes, section);
        return result;
    }

    const std::size_t resume = sectionResume(lines, std::size_t(start), sectionHeader(gameCode));
    const std::size_t keptCount = std::size_t(start) + (lines.size() - resume);
    result.replaced = true;
    result.sectline = int(keptCount) + 1;
    if (result.sectline > maxLineNumber) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        return result;
    }
    std::size_t size = 2 * keptCount;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i < std::size_t(start) || i >= resume)
            size += lines[i].size();
    }
    for (const std::string &line : section)
        size += line.size() + 2;
    result.bytes.reserve(size);
    appendLines(result.bytes, lines.begin(), lines.begin() + start);
    appendLines(result.bytes, lines.begin() + std::ptrdiff_t(resume), lines.end());
    appendLines(result.bytes, section);
    return result;
}

} // namespace tamsel
