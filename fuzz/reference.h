#pragma once

// The rules for settings files written out plainly, line by line, so the fuzzers can hold the
// file logic's faster forms against them.

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// A line with its ending, as it stands in the bytes.
struct Line {
    std::string_view text;
    std::string_view whole; // the text and its ending
};

inline std::vector<Line> lines(std::string_view bytes)
{
    std::vector<Line> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        std::size_t next = end;
        if (next < bytes.size())
            next += bytes.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        out.push_back({bytes.substr(start, end - start), bytes.substr(start, next - start)});
        start = next;
    }
    return out;
}

inline bool blank(char c)
{
    return c == ' ' || c == '\t';
}

inline std::string_view trim(std::string_view s)
{
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

inline std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    return out;
}

// What stands between the "[" that starts a header line (blanks before it aside) and the first
// "]" after it, whatever follows.
inline std::optional<std::string_view> headerCode(std::string_view line)
{
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return line.substr(1, close - 1);
}

// The file's first line less a byte order mark before it.
inline std::string_view withoutMark(std::string_view line, std::size_t index)
{
    if (index == 0 && line.substr(0, 3) == "\xEF\xBB\xBF")
        line.remove_prefix(3);
    return line;
}

// "[", the code and "]" at the line's start, blanks before it aside, whatever follows.
inline bool isHeaderOf(std::string_view line, std::string_view code)
{
    const std::string_view t = trim(line);
    return t.size() >= code.size() + 2 && t.front() == '[' && t[code.size() + 1] == ']'
           && lower(t.substr(1, code.size())) == lower(code);
}

inline bool startsSection(std::string_view line)
{
    const std::string_view t = trim(line);
    return !t.empty() && t.front() == '[';
}

inline bool blankOrComment(std::string_view line)
{
    const std::string_view t = trim(line);
    return t.empty() || t.front() == '#' || t.front() == ';';
}

// A copy of a section: its lines [first, end).
struct Copy {
    std::size_t first = 0;
    std::size_t end = 0;
};

inline std::vector<Copy> copies(const std::vector<Line> &ls, std::string_view code)
{
    std::vector<Copy> out;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        if (!isHeaderOf(withoutMark(ls[i].text, i), code))
            continue;
        std::size_t next = i + 1;
        while (next < ls.size() && !startsSection(ls[next].text))
            ++next;
        std::size_t end = next;
        while (end > i + 1 && blankOrComment(ls[end - 1].text))
            --end;
        out.push_back({i, end});
        i = next - 1;
    }
    return out;
}

inline std::vector<bool> inCopies(std::size_t lineCount, const std::vector<Copy> &cs)
{
    std::vector<bool> marked(lineCount, false);
    for (const Copy &c : cs) {
        for (std::size_t i = c.first; i < c.end; ++i)
            marked[i] = true;
    }
    return marked;
}

// Every line outside the copies, with its ending; an unended last line gets `ending`.
inline std::string outside(const std::vector<Line> &ls, const std::vector<Copy> &cs,
                           std::string_view ending)
{
    const std::vector<bool> marked = inCopies(ls.size(), cs);
    std::string out;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        if (!marked[i])
            out += ls[i].whole;
    }
    if (!out.empty() && out.back() != '\n' && out.back() != '\r')
        out += ending;
    return out;
}

// The ending composed lines take: that of the first line of what stays outside the copies,
// as it reads back, CR LF when there is none or it is unended.
inline std::string_view composedEnding(const std::vector<Line> &ls, const std::vector<Copy> &cs)
{
    const std::string kept = outside(ls, cs, "");
    const std::vector<Line> read = lines(kept);
    if (read.empty() || read.front().whole.size() == read.front().text.size())
        return "\r\n";
    const std::string_view ending = read.front().whole.substr(read.front().text.size());
    return ending == "\n" ? "\n" : ending == "\r" ? "\r" : "\r\n";
}

// "key=value", blanks aside; none for comments, blank lines and lines without "=".
struct Setting {
    std::string key; // in lower case
    std::string_view value;
};

inline std::optional<Setting> setting(std::string_view line)
{
    if (blankOrComment(line))
        return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Setting{lower(trim(line.substr(0, eq))), trim(line.substr(eq + 1))};
}

inline std::optional<long long> integer(std::string_view v)
{
    std::size_t i = 0;
    bool negative = false;
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
        negative = v[0] == '-';
        i = 1;
    }
    if (i == v.size())
        return std::nullopt;
    long long n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9')
            return std::nullopt;
        n = n * 10 + (v[i] - '0');
        if (n > 2147483648LL)
            return std::nullopt;
    }
    if (!negative && n > 2147483647LL)
        return std::nullopt;
    return negative ? -n : n;
}

// The value of a key's last line in the copy, valid or not.
inline std::optional<std::string_view> lastValue(const std::vector<Line> &ls, const Copy &c,
                                                 std::string_view key)
{
    std::optional<std::string_view> value;
    for (std::size_t i = c.first + 1; i < c.end; ++i) {
        const auto s = setting(ls[i].text);
        if (s && s->key == key)
            value = s->value;
    }
    return value;
}

inline std::optional<long long> number(const std::vector<Line> &ls, const Copy &c,
                                       std::string_view key)
{
    const auto value = lastValue(ls, c, key);
    return value ? integer(*value) : std::nullopt;
}

// The first copy is the one the window shows when its header stands within the line limit.
inline bool firstShown(const std::vector<Copy> &cs)
{
    return !cs.empty() && cs.front().first < 32767;
}

// How a build of the emulator reads the file, written out line by line.
struct BuildRules {
    bool exactHeader = false;
    bool exactKeys = false;
    bool atoi = false;      // values as C's atoi, else decimal only
    bool semicolon = false; // a ";" ends a line
    int copies = 0;         // 0: the first copy counts, 1: the last, 2: every copy's lines
    bool firstLine = false; // the first line of a key counts, else the last
};

// One key as a build reads it: its line's value (blanks aside) and that value as a number.
struct BuildValue {
    bool present = false;
    std::string raw;
    std::optional<long long> number;
};

struct BuildRead {
    std::size_t copies = 0; // headers of the game
    std::size_t line = 0;   // from 1, of the header of the copy that counts (the first, merged)
    BuildValue values[4];   // rtcEnabled, flashSize, saveType, mirroringEnabled
    bool otherCase = false; // a header or key it takes spelled other than the emulator does
};

inline BuildRead readAsBuild(std::string_view bytes, std::string_view code, const BuildRules &r)
{
    static constexpr std::string_view keys[] = {"rtcEnabled", "flashSize", "saveType",
                                                "mirroringEnabled"};
    struct KeyLine {
        int key;
        std::string_view value;
    };
    struct Found {
        std::size_t line;
        bool otherCase;
        std::vector<KeyLine> lines;
    };
    std::vector<Found> found;
    bool inCopy = false;
    const std::vector<Line> ls = lines(bytes);
    for (std::size_t i = 0; i < ls.size(); ++i) {
        std::string_view text = withoutMark(ls[i].text, i);
        if (r.semicolon)
            text = text.substr(0, text.find(';'));
        if (startsSection(text)) {
            const std::string_view t = trim(text);
            const bool exact = t.substr(0, code.size() + 2) == "[" + std::string(code) + "]";
            inCopy = r.exactHeader ? exact : isHeaderOf(text, code);
            if (inCopy)
                found.push_back({i + 1, !exact, {}});
            continue;
        }
        if (!inCopy || blankOrComment(text) || text.find('=') == std::string_view::npos)
            continue;
        const std::string_view key = trim(text.substr(0, text.find('=')));
        for (int k = 0; k < 4; ++k) {
            if (r.exactKeys ? key == keys[k] : lower(key) == lower(keys[k])) {
                found.back().lines.push_back({k, trim(text.substr(text.find('=') + 1))});
                found.back().otherCase = found.back().otherCase || key != keys[k];
            }
        }
    }
    BuildRead read;
    read.copies = found.size();
    if (found.empty())
        return read;
    std::vector<const Found *> counted;
    if (r.copies == 0)
        counted.push_back(&found.front());
    else if (r.copies == 1)
        counted.push_back(&found.back());
    else
        for (const Found &f : found)
            counted.push_back(&f);
    read.line = counted.front()->line;
    for (const Found *f : counted) {
        read.otherCase = read.otherCase || f->otherCase;
        for (const KeyLine &l : f->lines) {
            BuildValue &v = read.values[l.key];
            if (v.present && r.firstLine)
                continue;
            v.present = true;
            v.raw = std::string(l.value);
        }
    }
    for (BuildValue &v : read.values) {
        if (v.present)
            v.number = r.atoi ? std::optional<long long>(std::atoi(v.raw.c_str())) : integer(v.raw);
    }
    return read;
}

} // namespace reference
