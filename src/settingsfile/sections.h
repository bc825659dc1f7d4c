#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tamsel {

// A line whose first character other than a blank is "[" starts a section, whatever it names.
bool startsSection(std::string_view line);

// The code a header line names: what stands between "[" and "]", the blanks around the line
// aside, and a comment after the "]" that starts with ";" ("[AXVE] ; Ruby"). A line that ends
// in "]" names all that stands between its first and last bracket ("[AXVE] ; x]" names
// "AXVE] ; x"). Nothing for a line that is not a header.
std::optional<std::string_view> headerCode(std::string_view line);

// A header of `code`, letter case aside.
bool isHeaderOf(std::string_view line, std::string_view code);

// One copy of a game's section: its header line and the lines after it up to the next line
// that starts a section, less the blank and comment lines at its end (they introduce what
// follows and stay where they are). Byte offsets into the file.
struct SectionCopy {
    std::size_t begin = 0;     // the header line's first byte
    std::size_t bodyBegin = 0; // the first byte after the header line's ending
    std::size_t end = 0; // after the ending of its last line that is neither blank nor a comment
};

struct SectionCopies {
    std::vector<SectionCopy> copies; // in file order
    // The first copy's header stands within the line limit: that copy is the one the window
    // shows, and every other copy is a later one.
    bool firstShown = false;
    int firstLine = 0; // that header's line number, from 1, when shown
};

SectionCopies findSectionCopies(std::string_view bytes, std::string_view code);

// The copies of each code's section, found in one pass over the file: one entry a code, in
// their order. Codes that differ in letter case alone find the same copies.
std::vector<SectionCopies> findSectionCopies(std::string_view bytes,
                                             std::span<const std::string_view> codes);

} // namespace tamsel
