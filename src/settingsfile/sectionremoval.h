#pragma once

#include "lines.h"

#include <cstddef>
#include <string_view>

namespace tamsel {

// Where a section that starts at `start` ends: the first line from `start` on that begins
// with "[" and is not exactly `header`, or the number of lines when there is none.
template <typename LineList>
std::size_t sectionResume(const LineList &lines, std::size_t start, std::string_view header)
{
    std::size_t resume = start;
    while (resume < lines.size()) {
        const std::string_view line = lines[resume];
        if (!line.empty() && line.front() == '[' && line != header)
            break;
        ++resume;
    }
    return resume;
}

// The lines that stay when a section is taken out: every line before `start`, then from
// `start` on every line is dropped up to the first one that begins with "[" and is not
// exactly `header`; that line and all after it stay. Save and Import both remove this way.
Lines removeSection(const Lines &lines, std::size_t start, std::string_view header);

} // namespace tamsel
