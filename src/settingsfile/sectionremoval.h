#pragma once

#include <cstddef>
#include <string_view>

namespace tamsel {

// Save and Import take a section out the same way: from its first line up to, not including,
// the first line that begins with "[" and is not exactly `header`.
inline bool endsRemovedSection(std::string_view line, std::string_view header)
{
    return !line.empty() && line.front() == '[' && line != header;
}

// Where a section that starts at `start` ends: the index of the line that ends it, or the
// number of lines when none does.
template <typename LineList>
std::size_t sectionResume(const LineList &lines, std::size_t start, std::string_view header)
{
    std::size_t resume = start;
    while (resume < lines.size() && !endsRemovedSection(lines[resume], header))
        ++resume;
    return resume;
}

} // namespace tamsel
