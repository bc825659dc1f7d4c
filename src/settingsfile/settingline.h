#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamsel {

// Spaces and tabs around a header, a key or a value do not count.
constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
std::string_view trimBlanks(std::string_view text);

// Eight bytes with "A" to "Z" made lower case and every other byte as it was.
constexpr std::uint64_t lowerCaseWord(std::uint64_t x)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    const std::uint64_t low = x & (ones * 0x7f);
    // The additions set a byte's top bit in `fromA` where the byte is at least "A", and in
    // `pastZ` where it is past "Z"; a byte with its own top bit set is no letter.
    const std::uint64_t fromA = low + ones * (0x80 - 'A');
    const std::uint64_t pastZ = low + ones * (0x80 - 'Z' - 1);
    const std::uint64_t upper = fromA & ~pastZ & ~x & (ones * 0x80);
    return x | (upper >> 2);
}

// Equal when the case of ASCII letters is ignored.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// A line of nothing but blanks, or one whose first character other than a blank is "#" or ";".
bool isBlankOrComment(std::string_view line);

// "key=value", blanks around the key and the value aside.
struct SettingLine {
    std::string_view key;
    std::string_view value;
};

// Nothing for a blank line, a comment and a line without "=".
std::optional<SettingLine> readSettingLine(std::string_view line);

// A decimal integer, a sign allowed, that fits in an int; nothing for any other text ("1x",
// "0x10000", "1 ;note").
std::optional<int> readInteger(std::string_view value);

} // namespace tamsel
