#include "lines.h"

namespace tamsel {

LineViews splitLineViews(std::string_view bytes)
{
    LineViews lines;
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    while (p < end) {
        const char *stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        lines.emplace_back(p, std::size_t(stop - p));
        if (stop == end)
            break;
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n')
            ++p;
    }
    return lines;
}

Lines splitLines(std::string_view bytes)
{
    const LineViews views = splitLineViews(bytes);
    return Lines(views.begin(), views.end());
}

namespace {

template <typename LineList> void appendAll(std::string &out, const LineList &lines)
{
    std::size_t size = out.size();
    for (const auto &line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const auto &line : lines) {
        out += line;
        out += "\r\n";
    }
}

} // namespace

void appendLines(std::string &out, const Lines &lines)
{
    appendAll(out, lines);
}

void appendLines(std::string &out, const LineViews &lines)
{
    appendAll(out, lines);
}

std::string joinLines(const Lines &lines)
{
    std::string out;
    appendAll(out, lines);
    return out;
}

std::string joinLines(const LineViews &lines)
{
    std::string out;
    appendAll(out, lines);
    return out;
}

bool endsWithLineBreak(std::string_view bytes)
{
    return bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
}

} // namespace tamsel
