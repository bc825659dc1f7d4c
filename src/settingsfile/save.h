#pragma once

#include "format.h"
#include "lines.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// What the window knows of the open game's place in the settings file.
struct SectionRecord {
    static constexpr std::size_t unknown = std::size_t(-1);

    bool found = false;
    int sectline = 0;
    std::size_t offset = unknown; // where line `sectline` starts in the bytes, when known
};

struct SaveResult {
    enum class Outcome { Written, TooManyLines };
    Outcome outcome = Outcome::Written;
    std::string bytes;      // the whole new file
    int sectline = 0;       // line of the header just written
    std::size_t offset = 0; // where that header starts in `bytes`
    bool replaced = false;  // an old section was taken out
};

// The settings file after a save of `section` (header first).
//
// `record` is trusted only when `recordCurrent` says the file is the one it was made on,
// unchanged; otherwise the section is found afresh by the lookup's rule. When the game has
// no section, the file's bytes stay as they are and the section is appended, after ending a
// last line that has no line break. The new file is built in `buffer`, whose room is used again.
SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode, const Lines &section,
                       SectionRecord record, bool recordCurrent, std::string buffer = {});

// The settings file after a save of what the window shows: every copy of the game's section
// taken out, every other line kept byte for byte, and one section appended: the lines the
// program composes, then the first copy's setting lines the window does not show (other keys,
// and the lines of a setting whose options are all clear) and the later copies' other keys, each
// line with its own ending. The new file is built in `buffer`, whose room is used again.
SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, std::string buffer = {});

} // namespace tamsel
