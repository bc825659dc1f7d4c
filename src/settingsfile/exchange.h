#pragma once

#include "lines.h"

#include <string>
#include <string_view>

namespace tamsel {

// A config file's lines: the line exactly "[" + code + "]" and every line after it up to
// the first that begins with "[" and whose characters 2 to 5 are not the code. Empty when
// the settings file has no such header.
Lines exportSection(const Lines &settingsLines, std::string_view gameCode);
LineViews exportSection(const LineViews &settingsLines, std::string_view gameCode);

template <typename LineList> struct BasicImportResult {
    enum class Outcome { Written, EmptyConfig, TooManyLines };
    Outcome outcome = Outcome::Written;
    LineList lines;        // the whole new settings file
    int sectline = 0;      // line of the imported header
    bool replaced = false; // a section with the same header was taken out
};
using ImportResult = BasicImportResult<Lines>;
using ImportViews = BasicImportResult<LineViews>;

// The settings file with the config file's section in place of the first section whose
// header equals the config file's first line; the imported lines go last. The view form's
// lines point into the two inputs.
ImportResult importSection(const Lines &settingsLines, const Lines &configLines);
ImportViews importSection(const LineViews &settingsLines, const LineViews &configLines);

// A config file's bytes: the first copy of the game's section, byte for byte. Empty when the
// settings file has none within the line limit.
std::string_view exportSection(std::string_view settingsBytes, std::string_view gameCode);

struct ByteImportResult {
    enum class Outcome { Written, EmptyConfig, NotAHeader, TooManyLines };
    Outcome outcome = Outcome::Written;
    std::string bytes;     // the whole new settings file
    int sectline = 0;      // line of the imported header
    bool replaced = false; // copies of a section under that header were taken out
};

// The settings file with every copy of the section under the config file's first line (a
// header, letter case and blanks aside) taken out and the config file's bytes appended. A config
// file whose first line is not a header changes nothing.
ByteImportResult importSection(std::string_view settingsBytes, std::string_view configBytes);

} // namespace tamsel
