#include "sectionremoval.h"

namespace tamsel {

Lines removeSection(const Lines &lines, std::size_t start, std::string_view header)
{
    if (start >= lines.size())
        return lines;
    const std::size_t resume = sectionResume(lines, start, header);
    Lines kept;
    kept.reserve(lines.size() - (resume - start));
    kept.insert(kept.end(), lines.begin(), lines.begin() + std::ptrdiff_t(start));
    kept.insert(kept.end(), lines.begin() + std::ptrdiff_t(resume), lines.end());
    return kept;
}

} // namespace tamsel
