#pragma once

#include "format.h"
#include "sections.h"
#include "sectionvalues.h"

#include <string_view>

namespace tamsel {

struct LookupResult {
    enum class Outcome {
        NotFound, // no header of the game within the line limit
        Found,    // the first copy's header stands at `line`
        Overflow, // no header of the game within the limit, and the file goes on past it
    };
    Outcome outcome = Outcome::NotFound;
    int line = 0;          // 1-based line of the header
    int linesExamined = 0; // what the lookup's line counter reached
    GameSettings settings; // what the window shows for the first copy
    SectionValues values;  // what the emulator takes from it

    bool hasSection() const { return outcome == Outcome::Found; }
};

// The game's section as the window shows it: the first copy whose header stands within the
// line limit, read by key.
LookupResult lookupSection(std::string_view bytes, std::string_view gameCode);
// The same, of the game's copies found in `bytes` already.
LookupResult lookupSection(std::string_view bytes, std::string_view gameCode,
                           const SectionCopies &found);

} // namespace tamsel
