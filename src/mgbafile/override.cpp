/*
 * Converts save memory names in both directions, reads hardware numbers and builds the name of a
 * game's section. One table serves both directions of the save memory names, so what savetypeName
 * writes, readSavetype accepts. No state is kept between calls, and text that cannot be read gives
 * an empty optional instead of a default.
 */
#include "override.h"

#include "configpieces.h"
#include "settingsfile/settingline.h"

#include <array>
#include <limits>

namespace tamsel::mgba {

namespace {

constexpr std::array<std::pair<Savetype, std::string_view>, 7> names{{
    {Savetype::Sram, "SRAM"},
    {Savetype::Eeprom, "EEPROM"},
    {Savetype::Eeprom512, "EEPROM512"},
    {Savetype::Flash512, "FLASH512"},
    {Savetype::Flash1M, "FLASH1M"},
    {Savetype::None, "NONE"},
    {Savetype::Sram512, "SRAM512"},
}};

// Letters past f still get values (g is 16, z is 35) and other characters get 99, so one
// comparison with the base rejects them all.
int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

} // namespace

std::string_view savetypeName(Savetype memory)
{
    for (const auto &[m, name] : names) {
        if (m == memory)
            return name;
    }
    return {};
}

std::optional<Savetype> readSavetype(std::string_view value)
{
    for (const auto &[memory, name] : names) {
        if (equalsIgnoringCase(value, name))
            return memory;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> readHardware(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && isSpace(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < value.size() && value[i] == '0') {
        // "0x" counts as a prefix only with a hex digit after it; "0" alone is a number.
        if (i + 2 < value.size() && (value[i + 1] == 'x' || value[i + 1] == 'X')
            && digitValue(value[i + 2]) < 16) {
            base = 16;
            i += 2;
        } else {
            base = 8;
        }
    }
    // Only blanks or a sign were there. A lone "0" gets past this, because its zero is left in
    // place to be read as an octal digit.
    if (i == value.size())
        return std::nullopt;
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = 0;
    bool tooLarge = false;
    for (; i < value.size(); ++i) {
        const unsigned digit = unsigned(digitValue(value[i]));
        if (digit >= base)
            return std::nullopt;
        // Tested before multiplying, so number never wraps. The loop goes on after an overflow,
        // since a bad character further on still makes the value unreadable.
        if (number > (largest - digit) / base)
            tooLarge = true;
        else
            number = number * base + digit;
    }
    if (tooLarge)
        return largest;
    // Unsigned wraparound, as strtoul does it: "-1" gives 2^64 - 1, which has every bit set.
    return negative ? std::uint64_t(0) - number : number;
}

std::string overrideSection(std::string_view gameCode)
{
    std::string name = "override.";
    name += gameCode;
    return name;
}

} // namespace tamsel::mgba
