/*
 * Takes single lines of settings text apart and compares text with ASCII letter case aside.
 * readSettingLine drops what isBlankOrComment accepts, then cuts the rest at its first "=" and
 * trims both halves. The views returned point into the caller's text, so that text must outlive
 * them.
 */
#include "settingline.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace tamsel {

namespace {

// n may be at most 8, the size of w; bytes past n stay zero and so compare equal. The copy lets p
// have any alignment.
template <std::size_t n> std::uint64_t wordAt(const char *p)
{
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

template <std::size_t n> bool sameWord(const char *a, const char *b)
{
    return lowerCaseWord(wordAt<n>(a)) == lowerCaseWord(wordAt<n>(b));
}

} // namespace

std::string_view trimBlanks(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    const char *x = a.data();
    const char *y = b.data();
    // Eight bytes at a time, the last word overlapping the one before where the length is no
    // multiple of eight: codes and keys are a word or two long.
    if (n >= 8) {
        // Stops short of the last word: for n = 11 this compares bytes 0 to 7, and the return
        // below 3 to 10.
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (!sameWord<8>(x + i, y + i))
                return false;
        }
        return sameWord<8>(x + n - 8, y + n - 8);
    }
    if (n >= 4)
        return sameWord<4>(x, y) && sameWord<4>(x + n - 4, y + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (!sameWord<1>(x + i, y + i))
            return false;
    }
    return true;
}

bool isBlankOrComment(std::string_view line)
{
    for (const char c : line) {
        if (!isBlank(c))
            return c == '#' || c == ';';
    }
    return true;
}

std::optional<SettingLine> readSettingLine(std::string_view line)
{
    if (isBlankOrComment(line))
        return std::nullopt;
    // "a=b=c" gives the key "a" and the value "b=c"; "=5" gives an empty key, not nothing.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return SettingLine{trimBlanks(line.substr(0, equals)), trimBlanks(line.substr(equals + 1))};
}

std::optional<int> readInteger(std::string_view value)
{
    bool negative = false;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    if (value.empty())
        return std::nullopt;
    long long number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
        // Checked after each digit, so a long run of digits cannot overflow number. The extra 1
        // admits the lowest int, whose magnitude is one past the highest.
        if (number > std::numeric_limits<int>::max() + (negative ? 1LL : 0LL))
            return std::nullopt;
    }
    return int(negative ? -number : number);
}

} // namespace tamsel
