// The line reader, the line count, the lookup and the reading by a build's rules on any bytes.
//
// Input: a flags byte (the rules of a reading), a 16-bit count, a 4-byte game code, then the
// settings file's bytes.
// Built with FUZZ_AT_LINE_LIMIT, filler lines go in front (their number taken from the
// count), so the 32767-line limit is met from small inputs; such inputs are slow, so that
// build is a target of its own.
#include "check.h"
#include "linelists.h"
#include "reference.h"

#include "settingsfile/buildreading.h"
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
    FUZZ_CHECK(countLines(bytes) == lines.size());
    const std::string joined = joinLines(lines);
    FUZZ_CHECK(splitLines(joined) == lines);
    FUZZ_CHECK(endsWithLineBreak(joined));
}

// The first copy within the line limit, read by key: the last line of a key counts, and only
// the values the emulator takes select an option.
using ReferenceLines = std::vector<reference::Line>;
using ReferenceCopies = std::vector<reference::Copy>;

void checkLookup(const ReferenceLines &ls, const ReferenceCopies &cs, std::string_view code,
                 const LookupResult &result)
{
    using Outcome = LookupResult::Outcome;
    if (!reference::firstShown(cs)) {
        const bool overflow = ls.size() > std::size_t(maxLineNumber);
        FUZZ_CHECK(result.outcome == (overflow ? Outcome::Overflow : Outcome::NotFound));
        FUZZ_CHECK(result.linesExamined == int(std::min<std::size_t>(ls.size(), maxLineNumber)));
        return;
    }
    const reference::Copy &first = cs.front();
    FUZZ_CHECK(result.outcome == Outcome::Found);
    FUZZ_CHECK(result.line == int(first.first) + 1);

    const auto rtc = reference::number(ls, first, "rtcenabled");
    const auto size = reference::number(ls, first, "flashsize");
    const auto type = reference::number(ls, first, "savetype");
    const auto mirroring = reference::number(ls, first, "mirroringenabled");
    GameSettings shown;
    shown.realTimeClock = rtc && *rtc != 0;
    if (size == 65536)
        shown.flashSize = FlashSize::K64;
    else if (size == 131072)
        shown.flashSize = FlashSize::K128;
    if (type && *type >= 0 && *type <= 4)
        shown.saveType = SaveType(*type);
    FUZZ_CHECK(result.settings == shown);

    SectionValues values;
    const auto written = [&](auto &setting, std::string_view key) {
        const auto value = reference::lastValue(ls, first, key);
        setting.present = value.has_value();
        setting.raw = value.value_or("");
    };
    written(values.rtcEnabled, "rtcenabled");
    written(values.flashSize, "flashsize");
    written(values.saveType, "savetype");
    written(values.mirroringEnabled, "mirroringenabled");
    if (rtc)
        values.rtcEnabled.value = *rtc != 0;
    if (size == 65536)
        values.flashSize.value = FlashSize::K64;
    else if (size == 131072)
        values.flashSize.value = FlashSize::K128;
    if (type && *type >= 0 && *type <= 5)
        values.saveType.value = SaveType(*type);
    if (mirroring == 0 || mirroring == 1)
        values.mirroringEnabled.value = mirroring == 1;
    // The old SDL release takes only the exact header and keys.
    const std::string_view header =
        reference::trim(reference::withoutMark(ls[first.first].text, first.first));
    bool otherCase = header.substr(0, code.size() + 2) != "[" + std::string(code) + "]";
    for (std::size_t i = first.first + 1; i < first.end; ++i) {
        const auto s = reference::setting(ls[i].text);
        if (!s)
            continue;
        const std::string_view key = reference::trim(ls[i].text.substr(0, ls[i].text.find('=')));
        for (std::string_view known : {"rtcEnabled", "flashSize", "saveType", "mirroringEnabled"}) {
            if (s->key == reference::lower(known) && key != known)
                otherCase = true;
        }
    }
    values.otherLetterCase = otherCase;
    FUZZ_CHECK(result.values == values);
}

// Tamsel's own rules, read as a build reads, give the lookup's values, and find the first copy
// at any line; any rules read what a plain line-by-line reading by them gives.
void checkBuildReading(std::string_view bytes, std::string_view code, std::uint8_t flags,
                       const ReferenceCopies &cs, const LookupResult &lookup)
{
    const BuildSection read = readAsBuild(bytes, code, tamselReading);
    FUZZ_CHECK(read.copies == cs.size());
    FUZZ_CHECK(read.values.has_value() == !cs.empty());
    if (!cs.empty()) {
        FUZZ_CHECK(read.line == cs.front().first + 1);
        if (lookup.hasSection())
            FUZZ_CHECK(*read.values == lookup.values);
    }

    using R = ReadingRules;
    R rules;
    rules.header = flags & 1 ? R::LetterCase::Counts : R::LetterCase::Aside;
    rules.keys = flags & 2 ? R::LetterCase::Counts : R::LetterCase::Aside;
    rules.values = flags & 4 ? R::Values::Atoi : R::Values::Decimal;
    rules.semicolonEndsLine = flags & 8;
    rules.copies = R::Copies((flags >> 4) % 3);
    rules.keyLine = flags & 64 ? R::KeyLine::First : R::KeyLine::Last;
    const BuildSection any = readAsBuild(bytes, code, rules);
    const reference::BuildRead plain =
        reference::readAsBuild(bytes, code,
                               {bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8),
                                (flags >> 4) % 3, bool(flags & 64)});
    FUZZ_CHECK(any.copies == plain.copies);
    FUZZ_CHECK(any.values.has_value() == (plain.copies > 0));
    if (!any.values)
        return;
    FUZZ_CHECK(any.line == plain.line);
    SectionValues expected;
    const auto fill = [&](auto &setting, int k, auto meaning) {
        const reference::BuildValue &v = plain.values[k];
        setting.present = v.present;
        setting.raw = v.raw;
        if (v.number)
            setting.value = meaning(*v.number);
    };
    fill(expected.rtcEnabled, 0, [](long long n) { return std::optional(n != 0); });
    fill(expected.flashSize, 1, [](long long n) {
        return n == 65536    ? std::optional(FlashSize::K64)
               : n == 131072 ? std::optional(FlashSize::K128)
                             : std::nullopt;
    });
    fill(expected.saveType, 2,
         [](long long n) { return n >= 0 && n <= 5 ? std::optional(SaveType(n)) : std::nullopt; });
    fill(expected.mirroringEnabled, 3,
         [](long long n) { return n == 0 || n == 1 ? std::optional(n == 1) : std::nullopt; });
    expected.otherLetterCase = plain.otherCase;
    FUZZ_CHECK(*any.values == expected);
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
    const LineViews views = splitLineViews(bytes);
    FUZZ_CHECK(Lines(views.begin(), views.end()) == lines);
    const auto ls = reference::lines(bytes);
    const auto cs = reference::copies(ls, code);
    const LookupResult lookup = lookupSection(bytes, code);
    checkLookup(ls, cs, code, lookup);
    checkBuildReading(bytes, code, flags, cs, lookup);
    return 0;
}
