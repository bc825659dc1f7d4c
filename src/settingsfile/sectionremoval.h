#pragma once

#include "lines.h"

#include <string_view>

namespace tamsel {

// The lines that stay when a section is taken out: every line before `start`, then from
// `start` on every line is dropped up to the first one that begins with "[" and is not
// exactly `header`; that line and all after it stay. Save and Import both remove this way.
Lines removeSection(const Lines &lines, std::size_t start, std::string_view header);

} // namespace tamsel
