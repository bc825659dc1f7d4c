/*
 * Finds a game's section in the settings file's bytes and reads its values as one emulator build
 * would, with every difference between builds taken from ReadingRules. readAsBuild keeps the
 * headers that isBuildHeader accepts, cuts one copy of the section from each, and hands readCopies
 * the copies that count under the rules. There BuildLines ends the lines, settingOf splits them,
 * keyOf recognizes the keys, and take turns the text that counted into a value. Nothing is kept
 * between calls.
 */
#include "buildreading.h"

#include "format.h"
#include "lines.h"
#include "sections.h"
#include "settingline.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace tamsel {

namespace {

// With no semicolon find gives npos, and substr then returns the whole line. "saveType=3 ; x"
// becomes "saveType=3 ", its blank still there.
std::string_view readPart(std::string_view line, const ReadingRules &rules)
{
    return rules.semicolonEndsLine ? line.substr(0, line.find(';')) : line;
}

// The lines of `bytes` as the build ends them: as the program does, or at an LF only, a CR
// before it dropped.
class BuildLines {
public:
    BuildLines(std::string_view bytes, const ReadingRules &rules)
        : m_bytes(bytes), m_lfOnly(!rules.loneCrEndsLine)
    {
    }
    bool next(std::string_view &line)
    {
        if (m_at >= m_bytes.size())
            return false;
        // A fresh cursor reads one line from the rest of the bytes, and its position, a pointer,
        // is turned back into an offset from the start of m_bytes.
        if (!m_lfOnly) {
            LineCursor cursor(m_bytes.substr(m_at));
            cursor.next(line);
            m_at = std::size_t(cursor.position() - m_bytes.data());
            return true;
        }
        const std::size_t lf = m_bytes.find('\n', m_at);
        const std::size_t stop = lf == std::string_view::npos ? m_bytes.size() : lf;
        line = m_bytes.substr(m_at, stop - m_at);
        // Only one CR goes, and only before an LF: "a\rb\r\n" is the single line "a\rb", and a CR
        // that ends the bytes without an LF stays in the line.
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_at = lf == std::string_view::npos ? m_bytes.size() : lf + 1;
        return true;
    }

private:
    std::string_view m_bytes;
    bool m_lfOnly;
    std::size_t m_at = 0;
};

std::size_t linesIn(std::string_view bytes, const ReadingRules &rules)
{
    if (rules.loneCrEndsLine)
        return countLines(bytes);
    // Counting LFs gives the number of lines because the caller's stretches end where a line
    // begins, at offset 0 or just after an LF.
    std::size_t lines = 0;
    for (const char c : bytes)
        lines += c == '\n';
    return lines;
}

bool isTokenBreak(char c)
{
    return c == ' ' || c == '\t' || c == '=';
}

// A setting line split as the build splits it.
std::optional<SettingLine> settingOf(std::string_view line, const ReadingRules &rules)
{
    if (rules.keyValue == ReadingRules::KeyValue::Equals) {
        std::optional<SettingLine> setting = readSettingLine(line);
        // The size test keeps a lone quote from being taken as both the opening and the closing
        // one. "\"3\"" gives 3.
        if (setting && rules.quotesAside && setting->value.size() >= 2
            && setting->value.front() == '"' && setting->value.back() == '"')
            setting->value = setting->value.substr(1, setting->value.size() - 2);
        return setting;
    }
    if (isBlankOrComment(line))
        return std::nullopt;
    std::size_t i = 0;
    while (i < line.size() && isTokenBreak(line[i]))
        ++i;
    const std::size_t keyBegin = i;
    while (i < line.size() && !isTokenBreak(line[i]))
        ++i;
    if (i == line.size())
        return std::nullopt; // a key and nothing after it
    SettingLine setting{line.substr(keyBegin, i - keyBegin), {}};
    ++i; // the byte that ended the key
    // A blank is not skipped here, so only a single blank may stand between key and equals sign:
    // "flashSize = 131072" passes the '=' and reads 131072. The value ends at the next tab or '=',
    // so "saveType=3=4" reads 3.
    while (i < line.size() && (line[i] == '\t' || line[i] == '='))
        ++i;
    const std::size_t valueBegin = i;
    while (i < line.size() && line[i] != '\t' && line[i] != '=')
        ++i;
    setting.value = trimBlanks(line.substr(valueBegin, i - valueBegin));
    // Where only blanks follow there is no value, and the line is passed over ("flashSize  =
    // 131072" after "flashSize=131072" leaves 131072).
    if (setting.value.empty())
        return std::nullopt;
    return setting;
}

bool sameText(std::string_view a, std::string_view b, ReadingRules::LetterCase letterCase)
{
    return letterCase == ReadingRules::LetterCase::Aside ? equalsIgnoringCase(a, b) : a == b;
}

// A key whose letters differ from the known spelling becomes Other where letter case counts, and
// readCopies then passes its line over.
SettingKey keyOf(std::string_view key, const ReadingRules &rules)
{
    const SettingKey k = settingKey(key);
    return k != SettingKey::Other && sameText(key, spelling(k), rules.keys) ? k : SettingKey::Other;
}

// C's atoi as glibc has it: strtol's saturation at the 64-bit range, then the low 32 bits.
int atoiValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()
           && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) // isspace in "C"
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    std::int64_t n = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined: n * 10 + digit fits
        // exactly when n is at most (most - digit) / 10. Once set, overflow stays set while the
        // remaining digits are passed over.
        if (overflow || n > (most - digit) / 10)
            overflow = true;
        else
            n = n * 10 + digit;
    }
    const std::int64_t wide = overflow
                                  ? (negative ? std::numeric_limits<std::int64_t>::min() : most)
                                  : (negative ? -n : n);
    // 4294967299 is 2^32 + 3 and reads as 3. A number too large for 64 bits reads as -1, and one
    // too far below zero as 0.
    return int(std::uint32_t(std::uint64_t(wide)));
}

// Atoi yields a number for any text, 0 where no digits lead it, so "saveType=x" is then read as 0,
// which is Auto.
std::optional<int> number(std::string_view raw, ReadingRules::Values values)
{
    return values == ReadingRules::Values::Atoi ? std::optional(atoiValue(raw)) : readInteger(raw);
}

// Three outcomes must stay apart: no line leaves the setting untouched, a line with an unusable
// value sets present and raw only, and a usable one sets value too. "flashSize=1" is of the second
// kind.
template <typename T, typename Meaning>
void take(SettingValue<T> &setting, const std::optional<std::string_view> &raw,
          const ReadingRules &rules, Meaning meaning)
{
    if (!raw)
        return;
    setting.present = true;
    setting.raw = *raw;
    if (const std::optional<int> n = number(*raw, rules.values))
        setting.value = meaning(*n);
}

} // namespace

SectionValues readCopies(std::span<const std::string_view> copies, std::string_view gameCode,
                         const ReadingRules &rules)
{
    SectionValues values;
    // The value of each known key's line that counts, valid or not.
    std::array<std::optional<std::string_view>, 5> counted;
    for (const std::string_view copy : copies) {
        BuildLines cursor(copy, rules);
        std::string_view line;
        // The first line of a copy is its header, so it is consumed here and never read as a
        // setting. It was accepted already; matching it again with letter case counting shows
        // whether only the case differs.
        if (cursor.next(line)
            && !headerOfCodeEnd(readPart(lineAfterMark(line, 0, line.size()), rules), gameCode,
                                true))
            values.otherLetterCase = true;
        while (cursor.next(line)) {
            const std::optional<SettingLine> setting = settingOf(readPart(line, rules), rules);
            if (!setting)
                continue;
            const SettingKey k = keyOf(setting->key, rules);
            if (k == SettingKey::Other)
                continue;
            // keyOf has matched the key, so any difference left is one of letter case. It is noted
            // even if another line of the same key ends up counting.
            if (setting->key != spelling(k))
                values.otherLetterCase = true;
            // The key's number is the index, so each known key must be numbered below the array's
            // size. The slots are shared by all copies: after 65536 in one copy and 131072 in a
            // later one, Last gives 131072 and otherwise 65536 stands.
            std::optional<std::string_view> &value = counted[std::size_t(k)];
            if (!value || rules.keyLine == ReadingRules::KeyLine::Last)
                value = setting->value;
        }
    }
    const auto line = [&](SettingKey k) { return counted[std::size_t(k)]; };
    take(values.rtcEnabled, line(SettingKey::RtcEnabled), rules,
         [](int n) { return std::optional(n != 0); });
    take(values.flashSize, line(SettingKey::FlashSize), rules, flashSizeOfBytes);
    take(values.saveType, line(SettingKey::SaveType), rules, saveTypeOfNumber);
    // Only 0 and 1 have a meaning here, so 2 leaves no value, while rtcEnabled=2 is on.
    take(values.mirroringEnabled, line(SettingKey::MirroringEnabled), rules,
         [](int n) { return n == 0 || n == 1 ? std::optional(n == 1) : std::nullopt; });
    return values;
}

bool isBuildHeader(std::string_view line, std::string_view gameCode, const ReadingRules &rules,
                   bool firstLine)
{
    if (firstLine && rules.markPassedOver)
        line = lineAfterMark(line, 0, line.size());
    // Cut before the header is matched, so where a semicolon ends the line, one right after the
    // header counts as the line's end below.
    line = readPart(line, rules);
    const std::optional<std::size_t> after =
        headerOfCodeEnd(line, gameCode, rules.header == ReadingRules::LetterCase::Counts);
    if (!after)
        return false;
    if (rules.headerEnd == ReadingRules::HeaderEnd::Anything)
        return true;
    // Text directly after the header refuses the line, but once a blank or CR follows, whatever
    // comes later is accepted.
    return *after == line.size() || isBlank(line[*after]) || line[*after] == '\r';
}

BuildSection readAsBuild(std::string_view fileBytes, std::string_view gameCode,
                         const ReadingRules &rules)
{
    struct Copy {
        std::string_view bytes;
        std::size_t line;
    };
    std::vector<Copy> found;
    // Every header of the game by any reading is a candidate; a copy runs to the next line that
    // starts a section. The lines before each copy are counted once.
    std::size_t linesBefore = 0, countedTo = 0;
    for (const HeaderCandidate &candidate : findHeaderCandidates(fileBytes, gameCode)) {
        // A line that starts after a lone CR is none where only an LF ends a line.
        if (!rules.loneCrEndsLine && candidate.begin > 0 && fileBytes[candidate.begin - 1] != '\n')
            continue;
        if (!isBuildHeader(fileBytes.substr(candidate.begin, candidate.end - candidate.begin),
                           gameCode, rules, candidate.begin == 0))
            continue;
        linesBefore += linesIn(fileBytes.substr(countedTo, candidate.begin - countedTo), rules);
        countedTo = candidate.begin;
        std::size_t end = nextSectionStart(fileBytes, candidate.end);
        // Where only an LF ends a line, a section start after a lone CR lies inside a line and
        // does not end the copy. The search resumes past it until a start follows an LF or the
        // file ends.
        while (!rules.loneCrEndsLine && end < fileBytes.size() && fileBytes[end - 1] != '\n')
            end = nextSectionStart(fileBytes, findLineEnd(fileBytes.data() + end + 1,
                                                          fileBytes.data() + fileBytes.size())
                                                  - fileBytes.data());
        found.push_back(
            {fileBytes.substr(candidate.begin, end - candidate.begin), linesBefore + 1});
    }

    BuildSection section;
    // Counts every accepted copy, including those the rules then leave unread.
    section.copies = found.size();
    if (found.empty())
        return section;
    std::vector<std::string_view> counted;
    switch (rules.copies) {
    case ReadingRules::Copies::First:
        counted.push_back(found.front().bytes);
        break;
    case ReadingRules::Copies::Last:
        counted.push_back(found.back().bytes);
        break;
    case ReadingRules::Copies::Merged:
        // File order matters, since readCopies settles a key repeated across copies by which line
        // comes first or last.
        for (const Copy &copy : found)
            counted.push_back(copy.bytes);
        break;
    }
    // Merged copies are reported at the line of the first one.
    section.line =
        rules.copies == ReadingRules::Copies::Last ? found.back().line : found.front().line;
    section.values = readCopies(counted, gameCode, rules);
    return section;
}

} // namespace tamsel
