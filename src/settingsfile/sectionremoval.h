#pragma once

#include "sections.h"

#include <cstddef>
#include <string>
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

// Save and Import take every copy of a section out the same way: `out` gets every other
// byte of `bytes`, in order, with an unended last line ended. Returns the ending that the lines
// the program composes take: that of the first line outside the copies, CR LF when there is
// none or it has no ending.
std::string_view appendOutsideCopies(std::string &out, std::string_view bytes,
                                     const SectionCopies &copies);

} // namespace tamsel
