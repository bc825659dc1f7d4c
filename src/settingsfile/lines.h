#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// A line is kept as the bytes that stood in the file, without its ending.
using Lines = std::vector<std::string>;

// Lines that point into the bytes they were split from, for reading without copying.
using LineViews = std::vector<std::string_view>;

// CR LF, a lone LF and a lone CR each end a line; the last line may have no ending.
Lines splitLines(std::string_view bytes);
LineViews splitLineViews(std::string_view bytes);

// Every line is written with CR LF after it.
std::string joinLines(const Lines &lines);
std::string joinLines(const LineViews &lines);
void appendLines(std::string &out, const Lines &lines);
void appendLines(std::string &out, const LineViews &lines);

// True when the last byte ends a line (or there are no bytes at all).
bool endsWithLineBreak(std::string_view bytes);

// Line numbers are counted in 16-bit signed integers.
constexpr int maxLineNumber = 32767;

} // namespace tamsel
