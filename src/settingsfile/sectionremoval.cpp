#include "sectionremoval.h"

#include "lines.h"

namespace tamsel {

namespace {

// The ending of the first line of `bytes`; empty when it has none.
std::string_view firstLineEnding(std::string_view bytes)
{
    const char *end = bytes.data() + bytes.size();
    const char *stop = findLineEnd(bytes.data(), end);
    if (stop == end)
        return {};
    if (*stop == '\n')
        return "\n";
    return stop + 1 < end && stop[1] == '\n' ? "\r\n" : "\r";
}

} // namespace

std::string_view appendOutsideCopies(std::string &out, std::string_view bytes,
                                     const SectionCopies &copies)
{
    const std::size_t start = out.size();
    std::size_t from = 0;
    for (const SectionCopy &copy : copies.copies) {
        out.append(bytes.substr(from, copy.begin - from));
        from = copy.end;
    }
    out.append(bytes.substr(from));
    // Taken from the kept bytes as they read back: a lone CR before a copy and an LF after it
    // make one CR LF once the copy is gone.
    std::string_view ending = firstLineEnding(std::string_view(out).substr(start));
    if (ending.empty())
        ending = "\r\n";
    if (!endsWithLineBreak(out))
        out += ending;
    return ending;
}

} // namespace tamsel
