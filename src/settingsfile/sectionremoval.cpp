#include "sectionremoval.h"

#include "lines.h"

namespace tamsel {

namespace {

// The ending of the first line of `bytes`; empty when it has none.
std::string_view firstLineEnding(std::string_view bytes, LineBreaks breaks)
{
    if (breaks == LineBreaks::LfOnly) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos)
            return {};
        return lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
    }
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
                                     std::span<const SectionCopy> copies, LineBreaks breaks,
                                     std::size_t *joinedEndings)
{
    const std::size_t start = out.size();
    std::size_t from = 0, joined = 0;
    const auto keep = [&](std::string_view piece) {
        if (piece.empty())
            return;
        if (breaks == LineBreaks::CrOrLf && out.size() > start && out.back() == '\r'
            && piece.front() == '\n')
            ++joined;
        out.append(piece);
    };
    for (const SectionCopy &copy : copies) {
        keep(bytes.substr(from, copy.begin - from));
        from = copy.end;
    }
    keep(bytes.substr(from));
    if (joinedEndings)
        *joinedEndings = joined;
    // Taken from the kept bytes as they read back: a lone CR before a copy and an LF after it
    // make one CR LF once the copy is gone.
    std::string_view ending = firstLineEnding(std::string_view(out).substr(start), breaks);
    if (ending.empty() && breaks == LineBreaks::LfOnly) {
        // The LF that ends the last line is the file's first: after a CR it makes a CR LF,
        // which the lines composed then take too.
        ending = out.size() > start && out.back() == '\r' ? "\r\n" : "\n";
        if (out.size() > start)
            out += '\n';
        return ending;
    }
    if (ending.empty())
        ending = "\r\n";
    if (!endsWithLineBreak(out, breaks))
        out += ending;
    return ending;
}

OutsideCopies outsideCopies(std::string_view bytes, std::span<const SectionCopy> copies)
{
    OutsideCopies result;
    // The first line's ending of the kept bytes as they read back, found piece by piece: a CR
    // that ends a piece takes its meaning from the next piece's first byte.
    enum class Seek { Ending, AfterCr, Done } seek = Seek::Ending;
    char last = 0;
    bool kept = false;
    const auto keep = [&](std::string_view piece) {
        if (piece.empty())
            return;
        if (kept && last == '\r' && piece.front() == '\n')
            ++result.joinedEndings;
        if (seek == Seek::AfterCr) {
            result.ending = piece.front() == '\n' ? "\r\n" : "\r";
            seek = Seek::Done;
        } else if (seek == Seek::Ending) {
            const char *const end = piece.data() + piece.size();
            const char *const stop = findLineEnd(piece.data(), end);
            if (stop != end && *stop == '\n') {
                result.ending = "\n";
                seek = Seek::Done;
            } else if (stop != end && stop + 1 < end) {
                result.ending = stop[1] == '\n' ? "\r\n" : "\r";
                seek = Seek::Done;
            } else if (stop != end) {
                seek = Seek::AfterCr;
            }
        }
        last = piece.back();
        kept = true;
    };
    std::size_t from = 0;
    for (const SectionCopy &copy : copies) {
        keep(bytes.substr(from, copy.begin - from));
        from = copy.end;
    }
    keep(bytes.substr(from));
    if (seek == Seek::AfterCr)
        result.ending = "\r";
    if (result.ending.empty())
        result.ending = "\r\n";
    return result;
}

} // namespace tamsel
