// The line reader and the lookup on any bytes.
//
// Input: a flags byte, a 16-bit count, a 4-byte game code, then the settings file's bytes.
// Built with FUZZ_AT_LINE_LIMIT, filler lines go in front (their number taken from the
// count), so the 32767-line limit is met from small inputs; such inputs are slow, so that
// build is a target of its own.
#include "check.h"

#include "settingsfile/format.h"
#include "settingsfile/lines.h"
#include "settingsfile/lookup.h"

using namespace tamsel;

namespace {

// Every line stands in the bytes where the one before it ended, followed by CR LF, a lone
// CR, a lone LF or the end; nothing is left over and no line is made up after the last byte.
void checkSplit(std::string_view bytes, const Lines &lines)
{
    std::size_t pos = 0;
    for (const std::string &line : lines) {
        FUZZ_CHECK(pos < bytes.size());
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(bytes.substr(pos, line.size()) == line);
        pos += line.size();
        if (pos == bytes.size())
            break;
        FUZZ_CHECK(bytes[pos] == '\r' || bytes[pos] == '\n');
        if (bytes.substr(pos, 2) == "\r\n")
            pos += 2;
        else
            pos += 1;
    }
    FUZZ_CHECK(pos == bytes.size());
    FUZZ_CHECK(splitLines(joinLines(lines)) == lines);
    const std::string joined = joinLines(lines);
    FUZZ_CHECK(endsWithLineBreak(joined));
}

void checkLookup(const Lines &lines, std::string_view code)
{
    int expected = -1;
    const std::size_t limit = std::min<std::size_t>(lines.size(), maxLineNumber);
    for (std::size_t i = 0; i < limit && expected < 0; ++i) {
        if (fuzzing::charactersTwoToFive(lines[i]) == code)
            expected = int(i);
    }
    FUZZ_CHECK(findCodeLine(lines, code) == expected);

    const LookupResult result = lookupSection(lines, code);
    using Outcome = LookupResult::Outcome;
    if (expected < 0) {
        const bool overflow = lines.size() > std::size_t(maxLineNumber);
        FUZZ_CHECK(result.outcome == (overflow ? Outcome::Overflow : Outcome::NotFound));
        FUZZ_CHECK(result.linesExamined == int(std::min<std::size_t>(lines.size(), maxLineNumber)));
        return;
    }
    FUZZ_CHECK(result.line == expected + 1);
    FUZZ_CHECK(result.linesExamined == expected + 1);
    FUZZ_CHECK(result.line <= maxLineNumber);
    if (lines.size() - std::size_t(expected) < 4) {
        FUZZ_CHECK(result.outcome == Outcome::TooFewLines);
        return;
    }
    FUZZ_CHECK(result.outcome == Outcome::Found);
    for (std::size_t i = 0; i < 3; ++i)
        FUZZ_CHECK(result.settingLines[i] == lines[std::size_t(expected) + 1 + i]);

    // Only the exact texts count; anything else clears the clock, means 128K and the sensor.
    const GameSettings s = result.settings();
    FUZZ_CHECK(s.realTimeClock == (result.settingLines[0] == "RTCenabled=1"));
    FUZZ_CHECK(s.flashSize
               == (result.settingLines[1] == "flashSize=65536" ? FlashSize::K64 : FlashSize::K128));
    SaveType type = SaveType::EepromSensor;
    const std::string &third = result.settingLines[2];
    if (third.size() == 10 && third.compare(0, 9, "savetype=") == 0 && third[9] >= '0'
        && third[9] <= '3')
        type = SaveType(third[9] - '0');
    FUZZ_CHECK(s.saveType == type);
}

// What a save writes is read back as the same settings (no flash size reads as 128K).
void checkSectionRoundTrip(std::string_view code, std::uint8_t flags)
{
    if (code.size() != 4 || code.find_first_of("\r\n") != std::string_view::npos)
        return;
    GameSettings s;
    s.realTimeClock = flags & 0x10;
    s.flashSize = FlashSize((flags >> 5) % 3);
    s.saveType = SaveType(int(flags >> 1) % 6 - 1);
    const Lines section = buildSection(code, s);
    FUZZ_CHECK(section.front() == sectionHeader(code));
    FUZZ_CHECK(section.size() == (s.saveType == SaveType::None ? 3u : 4u));
    const LookupResult back = lookupSection(splitLines(joinLines(section)), code);
    if (s.saveType == SaveType::None) {
        FUZZ_CHECK(back.outcome == LookupResult::Outcome::TooFewLines);
        return;
    }
    FUZZ_CHECK(back.outcome == LookupResult::Outcome::Found && back.line == 1);
    GameSettings expected = s;
    if (expected.flashSize == FlashSize::None)
        expected.flashSize = FlashSize::K128;
    FUZZ_CHECK(back.settings() == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::uint16_t count = in.word();
    const std::string_view code = in.take(4);

    std::string bytes;
    if (fuzzing::atLineLimit) {
        const std::size_t filler = count & 0x8000 ? 32760 + count % 16 : count % 40000;
        const std::string_view line = count & 0x4000 ? "x\r\n" : "\n";
        bytes.reserve(filler * line.size() + in.rest().size());
        for (std::size_t i = 0; i < filler; ++i)
            bytes += line;
    }
    bytes += in.rest();

    const Lines lines = splitLines(bytes);
    checkSplit(bytes, lines);
    checkLookup(lines, code);

    // The views into the bytes are the same lines, and the lookup over them the same.
    const LineViews views = splitLineViews(bytes);
    FUZZ_CHECK(Lines(views.begin(), views.end()) == lines);
    FUZZ_CHECK(findCodeLine(views, code) == findCodeLine(lines, code));
    const LookupResult overViews = lookupSection(views, code);
    const LookupResult overLines = lookupSection(lines, code);
    FUZZ_CHECK(overViews.outcome == overLines.outcome && overViews.line == overLines.line
               && overViews.linesExamined == overLines.linesExamined
               && overViews.settingLines == overLines.settingLines);
    checkSectionRoundTrip(code, flags);
    return 0;
}
