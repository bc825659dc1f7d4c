#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A broken invariant is a finding: report where and stop, so libFuzzer saves the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzzing {

// The *_limit targets put 32760 or more lines in front of every input.
#ifdef FUZZ_AT_LINE_LIMIT
constexpr bool atLineLimit = true;
#else
constexpr bool atLineLimit = false;
#endif

// Reads the fixed-size fields at the front of an input; what is left is the file's bytes.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_rest(reinterpret_cast<const char *>(data), size)
    {
    }

    std::uint8_t byte()
    {
        if (m_rest.empty())
            return 0;
        const auto b = std::uint8_t(m_rest.front());
        m_rest.remove_prefix(1);
        return b;
    }
    std::uint16_t word()
    {
        const std::uint16_t low = byte();
        return std::uint16_t(low | std::uint16_t(byte()) << 8);
    }
    std::string_view take(std::size_t n)
    {
        const std::string_view part = m_rest.substr(0, n);
        m_rest.remove_prefix(part.size());
        return part;
    }
    std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

inline bool startsWithBracket(std::string_view line)
{
    return !line.empty() && line.front() == '[';
}

// Characters 2 to 5, counted from 1; fewer when the line is shorter.
inline std::string_view charactersTwoToFive(std::string_view line)
{
    return line.size() < 2 ? std::string_view() : line.substr(1, 4);
}

} // namespace fuzzing
