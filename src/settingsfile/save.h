#pragma once

#include "format.h"
#include "lines.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// What the window knows of the open game's place in the settings file.
struct SectionRecord {
    bool found = false;
    int sectline = 0;
};

struct SaveResult {
    enum class Outcome { Written, TooManyLines };
    Outcome outcome = Outcome::Written;
    std::string bytes;     // the whole new file
    int sectline = 0;      // line of the header just written
    bool replaced = false; // an old section was taken out
};

// The settings file after a save of `section` (header first).
//
// `record` is trusted only when `recordCurrent` says the file is the one it was made on,
// unchanged; otherwise the section is found afresh by the lookup's rule. When the game has
// no section, the file's bytes stay as they are and the section is appended, after ending a
// last line that has no line break.
SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode, const Lines &section,
                       SectionRecord record, bool recordCurrent);

} // namespace tamsel
