#include "save.h"

#include "lookup.h"
#include "sectionremoval.h"

namespace tamsel {

namespace {

// Index of the old section's first line, or -1 when the game has none.
int sectionStart(const Lines &lines, std::string_view gameCode, SectionRecord record,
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

} // namespace

SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode, const Lines &section,
                       SectionRecord record, bool recordCurrent)
{
    SaveResult result;
    const Lines lines = splitLines(fileBytes);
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

    const Lines kept = removeSection(lines, std::size_t(start), sectionHeader(gameCode));
    result.replaced = true;
    result.sectline = int(kept.size()) + 1;
    if (result.sectline > maxLineNumber) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        return result;
    }
    result.bytes = joinLines(kept);
    appendLines(result.bytes, section);
    return result;
}

} // namespace tamsel
