#pragma once

#include "format.h"
#include "sectionvalues.h"

#include <string_view>

namespace tamsel {

// What one copy of a game's section says, to the window and to the emulator.
struct SectionReading {
    GameSettings settings;
    SectionValues values;
};

// Reads `copy` (its header line first, as a section copy's bytes stand) by tamselReading: letter
// case and blanks aside, the last line of a key counting; comments, blank lines and lines without
// "=" are passed over. `gameCode` is the code as the ROM spells it.
SectionReading readSection(std::string_view copy, std::string_view gameCode);

// The options that stand for what the emulator takes: a clock that is on checks the box,
// 65536 and 131072 select a size, types 0 to 4 a type; anything else selects nothing (the
// window has no option for no save memory).
GameSettings shownSettings(const SectionValues &values);

} // namespace tamsel
