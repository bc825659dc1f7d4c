#include "save.h"

#include "lookup.h"
#include "sectionremoval.h"
#include "sections.h"
#include "settingline.h"

#include <algorithm>

namespace tamsel {

namespace {

// A line found by walking the file from the top.
struct LineWalk {
    const char *start = nullptr; // first byte of the line
    std::size_t index = 0;       // its number, from 0
    bool found = false;
};

// The first of the lines that the lookup examines whose characters 2 to 5 are the code.
LineWalk findCodeLineIn(std::string_view bytes, std::string_view gameCode)
{
    LineWalk walk;
    LineCursor cursor(bytes);
    std::string_view line;
    for (; walk.index < std::size_t(maxLineNumber); ++walk.index) {
        const char *at = cursor.position();
        if (!cursor.next(line))
            break;
        if (codeField(line) == gameCode) {
            walk.start = at;
            walk.found = true;
            break;
        }
    }
    return walk;
}

// The line the record names, when it still carries the code.
LineWalk recordedLine(std::string_view bytes, std::string_view gameCode, int sectline)
{
    LineWalk walk;
    if (sectline < 1)
        return walk;
    LineCursor cursor(bytes);
    std::string_view line;
    for (walk.index = 0;; ++walk.index) {
        const char *at = cursor.position();
        if (!cursor.next(line))
            return LineWalk{};
        if (walk.index == std::size_t(sectline - 1)) {
            if (codeField(line) != gameCode)
                return LineWalk{};
            walk.start = at;
            walk.found = true;
            return walk;
        }
    }
}

// The line at the offset the record gives, when a line starts there and carries the code.
LineWalk recordedOffset(std::string_view bytes, std::string_view gameCode, SectionRecord record)
{
    LineWalk walk;
    const std::size_t at = record.offset;
    if (at == SectionRecord::unknown || at >= bytes.size())
        return walk;
    if (at > 0 && bytes[at - 1] != '\n' && bytes[at - 1] != '\r')
        return walk;
    if (at > 0 && bytes[at - 1] == '\r' && at < bytes.size() && bytes[at] == '\n')
        return walk; // the middle of a CR LF
    LineCursor cursor(bytes.substr(at));
    std::string_view line;
    if (!cursor.next(line) || codeField(line) != gameCode)
        return walk;
    walk.start = bytes.data() + at;
    walk.index = std::size_t(record.sectline - 1);
    walk.found = true;
    return walk;
}

// Appends the lines of `bytes` with CR LF after each and returns how many there were. A run
// whose lines all end in CR LF already is copied as it stands.
std::size_t appendNormalized(std::string &out, std::string_view bytes)
{
    // The common case, a file the program wrote: copied as it stands, perhaps ending its last
    // line.
    const std::size_t lastStart = bytes.find_last_of("\r\n") + 1; // 0 when there is none
    if (const auto ended = countCrLfLines(bytes.substr(0, lastStart))) {
        out.append(bytes);
        if (lastStart == bytes.size())
            return *ended;
        out += "\r\n";
        return *ended + 1;
    }

    std::size_t count = 0;
    LineCursor cursor(bytes);
    std::string_view line;
    const char *runStart = bytes.data();
    const char *runEnd = bytes.data(); // the run holds [runStart, runEnd), endings included
    while (cursor.next(line)) {
        ++count;
        const char *after = line.data() + line.size();
        const bool crlf = cursor.position() == after + 2; // the only two-byte ending
        if (line.data() != runEnd || !crlf) {
            out.append(runStart, std::size_t(runEnd - runStart));
            runStart = runEnd = line.data();
            if (!crlf) {
                out.append(line);
                out += "\r\n";
                runStart = runEnd = cursor.position();
                continue;
            }
        }
        runEnd = cursor.position();
    }
    out.append(runStart, std::size_t(runEnd - runStart));
    return count;
}

// Whether a setting line of a copy goes into the new section.
bool kept(SettingKey k, bool firstCopy, const GameSettings &shown)
{
    if (!shownByWindow(k))
        return true;
    if (!firstCopy)
        return false; // a later copy's clock, size and type were never shown
    return (k == SettingKey::FlashSize && shown.flashSize == FlashSize::None)
           || (k == SettingKey::SaveType && shown.saveType == SaveType::None);
}

} // namespace

SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode, const Lines &section,
                       SectionRecord record, bool recordCurrent, std::string buffer)
{
    SaveResult result;
    result.bytes = std::move(buffer);
    result.bytes.clear();
    LineWalk start;
    if (recordCurrent && record.found)
        start = recordedOffset(fileBytes, gameCode, record);
    if (recordCurrent && record.found && !start.found)
        start = recordedLine(fileBytes, gameCode, record.sectline);
    if (!start.found && !(recordCurrent && !record.found))
        start = findCodeLineIn(fileBytes, gameCode);

    std::size_t sectionBytes = 0;
    for (const std::string &line : section)
        sectionBytes += line.size() + 2;

    if (!start.found) {
        // The file stays byte for byte; the section goes after it.
        result.sectline = int(std::min<std::size_t>(countLines(fileBytes), maxLineNumber)) + 1;
        if (result.sectline > maxLineNumber) {
            result.outcome = SaveResult::Outcome::TooManyLines;
            return result;
        }
        result.bytes.reserve(fileBytes.size() + 2 + sectionBytes);
        result.bytes.append(fileBytes);
        if (!endsWithLineBreak(fileBytes))
            result.bytes += "\r\n";
        result.offset = result.bytes.size();
        appendLines(result.bytes, section);
        return result;
    }

    // The old section runs from its first line up to the first line that begins with "[" and
    // is not exactly the game's header.
    const std::string header = sectionHeader(gameCode);
    const std::size_t startOffset = std::size_t(start.start - fileBytes.data());
    LineCursor cursor(fileBytes.substr(startOffset));
    std::string_view line;
    const char *resume = fileBytes.data() + fileBytes.size();
    for (;;) {
        const char *at = cursor.position();
        if (!cursor.next(line))
            break;
        if (endsRemovedSection(line, header)) {
            resume = at;
            break;
        }
    }
    const std::string_view before = fileBytes.substr(0, startOffset);
    const std::string_view after = fileBytes.substr(std::size_t(resume - fileBytes.data()));

    result.replaced = true;
    result.bytes.reserve(before.size() + after.size() + 2 + sectionBytes);
    std::size_t kept = appendNormalized(result.bytes, before);
    kept += appendNormalized(result.bytes, after);
    result.sectline = int(std::min<std::size_t>(kept, maxLineNumber)) + 1;
    if (kept >= std::size_t(maxLineNumber)) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        result.bytes.clear();
        return result;
    }
    result.offset = result.bytes.size();
    appendLines(result.bytes, section);
    return result;
}

SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, std::string buffer)
{
    SaveResult result;
    result.bytes = std::move(buffer);
    result.bytes.clear();
    result.bytes.reserve(fileBytes.size() + gameCode.size() + 64);

    const SectionCopies found = findSectionCopies(fileBytes, gameCode);
    result.replaced = !found.copies.empty();
    const std::string_view ending = appendOutsideCopies(result.bytes, fileBytes, found);
    const std::size_t before = countLines(result.bytes);
    if (before >= std::size_t(maxLineNumber)) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        result.bytes.clear();
        return result;
    }
    result.sectline = int(before) + 1;

    for (const std::string &line : composeSection(gameCode, shown)) {
        result.bytes += line;
        result.bytes += ending;
    }
    for (std::size_t i = 0; i < found.copies.size(); ++i) {
        const SectionCopy &copy = found.copies[i];
        const bool firstCopy = i == 0 && found.firstShown;
        LineCursor cursor(fileBytes.substr(copy.bodyBegin, copy.end - copy.bodyBegin));
        std::string_view line;
        for (const char *at = cursor.position(); cursor.next(line); at = cursor.position()) {
            const std::optional<SettingLine> setting = readSettingLine(line);
            if (!setting || !kept(settingKey(setting->key), firstCopy, shown))
                continue;
            const std::string_view whole(at, std::size_t(cursor.position() - at));
            result.bytes += whole;
            if (whole.size() == line.size())
                result.bytes += ending; // the file's unended last line
        }
    }
    return result;
}

} // namespace tamsel
