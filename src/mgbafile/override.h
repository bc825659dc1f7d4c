#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel::mgba {

// The save memories mGBA's `savetype` names.
enum class Savetype { Sram, Eeprom, Eeprom512, Flash512, Flash1M, None, Sram512 };

// "SRAM", "EEPROM", "EEPROM512", "FLASH512", "FLASH1M", "NONE", "SRAM512" (64 KiB of SRAM,
// measured): what mGBA takes, letter case aside; the program writes all but the last.
std::string_view savetypeName(Savetype memory);
std::optional<Savetype> readSavetype(std::string_view value);

// The bits of `hardware`, as mGBA 0.10 numbers them.
namespace hardware {
inline constexpr std::uint64_t clock = 1;
inline constexpr std::uint64_t rumble = 2;
inline constexpr std::uint64_t lightSensor = 4;
inline constexpr std::uint64_t gyroscope = 8;
inline constexpr std::uint64_t tilt = 16;
inline constexpr std::uint64_t gameBoyPlayer = 32 | 64;
} // namespace hardware

// `hardware` as mGBA reads it, with C's strtoul in base 0 on a 64-bit system: blanks, a sign,
// then hex after "0x", octal after "0", decimal otherwise, to the end of the value; too large
// a number is the largest. Nothing for a value strtoul would not read whole ("1x", "", "09").
std::optional<std::uint64_t> readHardware(std::string_view value);

// What mGBA takes from a game's overrides: the keys of every copy of `[override.CODE]` in file
// order, the last value of each counting; a value mGBA refuses counts as none.
struct OverrideValues {
    bool hasOverride = false; // config.ini has a copy of the game's override
    std::optional<Savetype> saveType;
    std::optional<std::uint64_t> hardware;

    bool operator==(const OverrideValues &) const = default;
};

// "override." + code: the section's name, compared exactly.
std::string overrideSection(std::string_view gameCode);

} // namespace tamsel::mgba
