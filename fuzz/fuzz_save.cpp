// Save's rewrite on any settings file, any record (with or without the offset of its line)
// and any game code.
//
// Input: a flags byte, the record's 16-bit line number, a settings byte, a 4-byte game code,
// then the settings file's bytes. Built with FUZZ_AT_LINE_LIMIT, 32760 to 32775 lines go in
// front, so the 32767-line limit is met from small inputs.
#include "check.h"

#include "settingsfile/format.h"
#include "settingsfile/lines.h"
#include "settingsfile/save.h"

#include <vector>

using namespace tamsel;

namespace {

struct Expected {
    bool replaced = false;
    Lines kept;
};

// The old section, as the save is meant to find it, and what stays of the file.
Expected expectedRewrite(const Lines &lines, std::string_view code, SectionRecord record,
                         bool recordCurrent)
{
    std::ptrdiff_t start = -1;
    const auto carriesCode = [&](std::size_t i) {
        return fuzzing::charactersTwoToFive(lines[i]) == code;
    };
    if (recordCurrent && !record.found)
        start = -1;
    else if (recordCurrent && record.sectline >= 1 && std::size_t(record.sectline) <= lines.size()
             && carriesCode(std::size_t(record.sectline - 1)))
        start = record.sectline - 1;
    else {
        const std::size_t limit = std::min<std::size_t>(lines.size(), maxLineNumber);
        for (std::size_t i = 0; i < limit && start < 0; ++i) {
            if (carriesCode(i))
                start = std::ptrdiff_t(i);
        }
    }
    Expected e;
    if (start < 0) {
        e.kept = lines;
        return e;
    }
    const std::string header = sectionHeader(code);
    std::size_t stop = std::size_t(start);
    while (stop < lines.size()
           && !(fuzzing::startsWithBracket(lines[stop]) && lines[stop] != header))
        ++stop;
    e.replaced = true;
    e.kept.assign(lines.begin(), lines.begin() + start);
    e.kept.insert(e.kept.end(), lines.begin() + std::ptrdiff_t(stop), lines.end());
    return e;
}

// Where each line starts in the bytes, by the line reader's rule, found here on its own.
std::vector<std::size_t> lineStarts(std::string_view bytes)
{
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        starts.push_back(pos);
        while (pos < bytes.size() && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
        if (pos < bytes.size())
            pos += bytes.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
    }
    return starts;
}

GameSettings settingsFrom(std::uint8_t b)
{
    GameSettings s;
    s.realTimeClock = b & 1;
    s.flashSize = FlashSize((b >> 1) % 3);
    s.saveType = SaveType(int((b >> 3) % 6) - 1);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::Input in(data, size);
    const std::uint8_t flags = in.byte();
    SectionRecord record{bool(flags & 2), std::int16_t(in.word())};
    const bool recordCurrent = flags & 1;
    const GameSettings shown = settingsFrom(in.byte());
    const std::string code(in.take(4));
    std::string file;
    if (fuzzing::atLineLimit) {
        for (int i = 0; i < 32760 + (flags >> 4); ++i)
            file += "#\r\n";
    }
    file += in.rest();

    const Lines lines = splitLines(file);
    const Lines section = buildSection(code, shown);
    // The window also keeps where the record's line starts, made on the same bytes.
    const std::vector<std::size_t> starts = lineStarts(file);
    FUZZ_CHECK(starts.size() == lines.size());
    if (flags & 8 && record.sectline >= 1 && std::size_t(record.sectline) <= starts.size())
        record.offset = starts[std::size_t(record.sectline - 1)];
    const SaveResult result = saveSection(file, code, section, record, recordCurrent);
    const Expected expected = expectedRewrite(lines, code, record, recordCurrent);

    FUZZ_CHECK(result.replaced == expected.replaced);
    if (expected.kept.size() + 1 > std::size_t(maxLineNumber)) {
        // Nothing to write: the file stays as it is (the line number then means nothing).
        FUZZ_CHECK(result.outcome == SaveResult::Outcome::TooManyLines);
        FUZZ_CHECK(result.bytes.empty());
        return 0;
    }
    FUZZ_CHECK(result.outcome == SaveResult::Outcome::Written);
    FUZZ_CHECK(result.sectline == int(expected.kept.size()) + 1);
    FUZZ_CHECK(result.offset == result.bytes.size() - joinLines(section).size());

    // Every line outside the removed run is kept byte for byte and in order, the new section
    // comes last, and nothing else is added. An append keeps the file's bytes as they stand.
    std::string bytes;
    if (expected.replaced)
        bytes = joinLines(expected.kept);
    else
        bytes = file + (endsWithLineBreak(file) ? "" : "\r\n");
    bytes += joinLines(section);
    FUZZ_CHECK(result.bytes == bytes);

    const bool wellFormed = code.size() == 4 && code.find_first_of("\r\n") == std::string::npos;
    if (!wellFormed)
        return 0;
    const Lines written = splitLines(result.bytes);
    FUZZ_CHECK(written.size() == expected.kept.size() + section.size());
    FUZZ_CHECK(written[std::size_t(result.sectline - 1)] == sectionHeader(code));
    FUZZ_CHECK(lineStarts(result.bytes)[std::size_t(result.sectline - 1)] == result.offset);

    // Saving again with the record the save left replaces that section and nothing else.
    const SaveResult again = saveSection(
        result.bytes, code, section,
        SectionRecord{true, result.sectline, flags & 8 ? result.offset : SectionRecord::unknown},
        true);
    FUZZ_CHECK(again.outcome == SaveResult::Outcome::Written);
    FUZZ_CHECK(again.replaced);
    FUZZ_CHECK(again.sectline == result.sectline);
    FUZZ_CHECK(again.bytes == joinLines(written));
    const SaveResult third = saveSection(again.bytes, code, section,
                                         SectionRecord{true, again.sectline, again.offset}, true);
    FUZZ_CHECK(third.bytes == again.bytes);
    return 0;
}
