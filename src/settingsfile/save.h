#pragma once

#include "format.h"

#include <string>
#include <string_view>

namespace tamsel {

struct SaveResult {
    enum class Outcome { Written, TooManyLines };
    Outcome outcome = Outcome::Written;
    std::string bytes;     // the whole new file
    int sectline = 0;      // line of the header just written
    bool replaced = false; // copies of the game's section were taken out

    // Where the header just written starts in `bytes`; its section runs to their end.
    std::size_t sectionBegin = 0;
};

// The settings file after a save of what the window shows: every copy of the game's section
// taken out, every other line kept byte for byte, and one section appended: the lines the
// program composes, then the first copy's setting lines the window does not show (other keys,
// and the lines of a setting whose options are all clear) and the later copies' other keys, each
// line with its own ending. The new file is built in `buffer`, whose room is used again.
SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, std::string buffer = {});

} // namespace tamsel
