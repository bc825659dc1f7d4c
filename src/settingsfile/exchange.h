#pragma once

#include "lines.h"

#include <string_view>

namespace tamsel {

// A config file's lines: the line exactly "[" + code + "]" and every line after it up to
// the first that begins with "[" and whose characters 2 to 5 are not the code. Empty when
// the settings file has no such header.
Lines exportSection(const Lines &settingsLines, std::string_view gameCode);

struct ImportResult {
    enum class Outcome { Written, EmptyConfig, TooManyLines };
    Outcome outcome = Outcome::Written;
    Lines lines;           // the whole new settings file
    int sectline = 0;      // line of the imported header
    bool replaced = false; // a section with the same header was taken out
};

// The settings file with the config file's section in place of the first section whose
// header equals the config file's first line; the imported lines go last.
ImportResult importSection(const Lines &settingsLines, const Lines &configLines);

} // namespace tamsel
