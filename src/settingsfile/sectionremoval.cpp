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
    std::string_view ending;
    bool endingTaken = false;
    const auto keep = [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return;
        const std::string_view part = bytes.substr(from, to - from);
        if (!endingTaken) {
            ending = firstLineEnding(part);
            endingTaken = true;
        }
        out.append(part);
    };
    std::size_t from = 0;
    for (const SectionCopy &copy : copies.copies) {
        keep(from, copy.begin);
        from = copy.end;
    }
    keep(from, bytes.size());
    if (ending.empty())
        ending = "\r\n";
    if (!endsWithLineBreak(out))
        out += ending;
    return ending;
}

} // namespace tamsel
