#pragma once

#include "lines.h"
#include "sections.h"

#include <span>
#include <string>
#include <string_view>

namespace tamsel {

// Save and Import take every copy of a section out the same way: `out` gets every byte of
// `bytes` outside the copies (given in file order, none overlapping), with an ending added to a
// last line that has none. Returns the line ending for the lines the program composes: that of
// the first kept line, or CR LF when nothing is kept or that line has no ending. A file read with
// LF endings only (mGBA's) takes LF or CR LF from its first line, and LF, as mGBA writes its own
// file, when there is none.
// `joinedEndings`, when given, gets the number of places where a lone CR before a copy and an LF
// after it become one CR LF once the copy is gone; each such place makes the file a line shorter.
std::string_view appendOutsideCopies(std::string &out, std::string_view bytes,
                                     std::span<const SectionCopy> copies,
                                     LineBreaks breaks = LineBreaks::CrOrLf,
                                     std::size_t *joinedEndings = nullptr);

// What appendOutsideCopies gives for a settings file (CR or LF endings), without building the
// kept bytes: the ending the composed lines take, and the endings joined.
struct OutsideCopies {
    std::string_view ending;
    std::size_t joinedEndings = 0;
};
OutsideCopies outsideCopies(std::string_view bytes, std::span<const SectionCopy> copies);

inline std::string_view appendOutsideCopies(std::string &out, std::string_view bytes,
                                            const SectionCopies &copies,
                                            LineBreaks breaks = LineBreaks::CrOrLf)
{
    return appendOutsideCopies(out, bytes, std::span<const SectionCopy>(copies.copies), breaks);
}

} // namespace tamsel
