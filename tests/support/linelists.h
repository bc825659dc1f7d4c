#pragma once

// A settings file's bytes as a list of lines and back, for tests, fuzzers and benchmarks that
// build files and compare them line by line. The program itself walks the bytes with
// LineCursor and never splits them.

#include "settingsfile/lines.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tamsel {

// CR LF, a lone LF and a lone CR each end a line; the last line may have no ending.
inline LineViews splitLineViews(std::string_view bytes)
{
    LineViews lines;
    lines.reserve(std::min<std::size_t>(bytes.size() / 16 + 1, 65536));
    LineCursor cursor(bytes);
    std::string_view line;
    while (cursor.next(line))
        lines.push_back(line);
    return lines;
}

inline Lines splitLines(std::string_view bytes)
{
    const LineViews views = splitLineViews(bytes);
    return Lines(views.begin(), views.end());
}

// Every line is written with CR LF after it.
inline std::string joinLines(const Lines &lines)
{
    std::string out;
    std::size_t size = 0;
    for (const auto &line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const auto &line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace tamsel
