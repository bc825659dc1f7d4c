#pragma once

#include "lines.h"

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

} // namespace tamsel
