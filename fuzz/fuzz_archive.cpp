// The entry-name search and the path rule on any bytes.
//
// Input: a flags byte, then the archive's bytes from offset 30 on. With the flag set, the
// bytes are put behind enough filler to meet the 32767-byte limit of the search.
#include "check.h"

#include "rom/archive.h"

#include <filesystem>
#include <vector>

using namespace tamsel;

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool endsInGba(std::string_view s)
{
    return s.size() >= 4 && s[s.size() - 4] == '.' && lower(s[s.size() - 3]) == 'g'
           && lower(s[s.size() - 2]) == 'b' && lower(s[s.size() - 1]) == 'a';
}

void checkSearch(std::string_view bytes)
{
    std::optional<std::string> expected;
    for (std::size_t n = 0; n <= std::min<std::size_t>(bytes.size(), maxEntryNameLength); ++n) {
        if (endsInGba(bytes.substr(0, n))) {
            expected = std::string(bytes.substr(0, n));
            break;
        }
    }
    FUZZ_CHECK(findEntryName(bytes) == expected);
}

// Lexically resolves `name` below a folder with the given separators: false when a step
// climbs out of the folder; `steps` is how far below the folder the name ends.
bool staysInside(std::string_view name, std::string_view separators, std::size_t &depth)
{
    std::vector<std::string_view> stack;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && separators.find(name[i]) == std::string_view::npos)
            continue;
        const std::string_view step = name.substr(start, i - start);
        start = i + 1;
        if (step.empty() || step == ".")
            continue;
        if (step == "..") {
            if (stack.empty())
                return false;
            stack.pop_back();
        } else {
            stack.push_back(step);
        }
    }
    depth = stack.size();
    return true;
}

void checkPathRule(std::string_view name)
{
    const bool allowed = entryNameAllowed(name);

    // The rule as stated: no leading separator, no colon, no zero byte, no ".." step.
    bool parentStep = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            parentStep = parentStep || name.substr(start, i - start) == "..";
            start = i + 1;
        }
    }
    const bool breaksRule = name.empty() || name.front() == '/' || name.front() == '\\'
                            || name.find(':') != std::string_view::npos
                            || name.find('\0') != std::string_view::npos || parentStep;
    FUZZ_CHECK(allowed == !breaksRule);
    if (!allowed)
        return;

    // Joined to the folder and resolved, with either platform's separators, an accepted name
    // never leaves the folder; a ROM's name (ending in ".gba") names something below it.
    std::size_t depth = 0;
    FUZZ_CHECK(staysInside(name, "/\\", depth));
    FUZZ_CHECK(!endsInGba(name) || depth > 0);
    FUZZ_CHECK(staysInside(name, "/", depth));
    FUZZ_CHECK(!endsInGba(name) || depth > 0);

    const std::filesystem::path folder("/extract/here");
    const std::string resolved = (folder / std::string(name)).lexically_normal().string();
    FUZZ_CHECK(resolved.rfind("/extract/here", 0) == 0);
    FUZZ_CHECK(resolved.size() == 13 || resolved[13] == '/');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::Input in(data, size);
    const std::uint8_t flags = in.byte();
    std::string bytes;
    if (flags & 1)
        bytes.assign(32760 + (flags >> 4), char(flags >> 1 & 1 ? '.' : 'g'));
    bytes += in.rest();

    checkSearch(bytes);
    if (const std::optional<std::string> name = findEntryName(bytes))
        checkPathRule(*name);
    checkPathRule(in.rest());
    return 0;
}
