#pragma once

#include "sections.h"

#include <string>
#include <string_view>

namespace tamsel {

// Save and Import take every copy of a section out the same way: `out` gets every other
// byte of `bytes`, in order, with an unended last line ended. Returns the ending that the lines
// the program composes take: that of the first line of the kept bytes, CR LF when there is none
// or it has no ending.
std::string_view appendOutsideCopies(std::string &out, std::string_view bytes,
                                     const SectionCopies &copies);

} // namespace tamsel
