#pragma once

#include "format.h"
#include "lines.h"
#include "sectionvalues.h"

#include <array>
#include <string>
#include <string_view>

namespace tamsel {

struct LookupResult {
    enum class Outcome {
        NotFound,    // no line carries the code
        Found,       // matched at `line`, and three lines follow it
        TooFewLines, // matched at `line`, but the file ends before three setting lines
        Overflow,    // the line counter would pass the highest line number
    };
    Outcome outcome = Outcome::NotFound;
    int line = 0;          // 1-based line of the match; for Overflow, the last line counted
    int linesExamined = 0; // what the lookup's line counter reached
    std::size_t offset = std::size_t(-1); // where line `line` starts in the file's bytes
    std::array<std::string, 3> settingLines;

    GameSettings settings() const
    {
        return readSettingLines(settingLines[0], settingLines[1], settingLines[2]);
    }
};

// The first line whose characters 2 to 5 equal the code starts the game's section; the
// three lines after it are its setting lines, whatever they hold.
LookupResult lookupSection(const Lines &lines, std::string_view gameCode);
LookupResult lookupSection(const LineViews &lines, std::string_view gameCode);
// The same over the file's bytes, with the byte offset of the matched line.
LookupResult lookupSection(std::string_view fileBytes, std::string_view gameCode);

// Index of the first line that the lookup would match, or -1.
int findCodeLine(const Lines &lines, std::string_view gameCode);
int findCodeLine(const LineViews &lines, std::string_view gameCode);

struct SectionLookup {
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

    bool found() const { return outcome == Outcome::Found; }
};

// The game's section as the window shows it: the first copy whose header stands within the
// line limit, read by key.
SectionLookup lookupSection(std::string_view bytes, std::string_view gameCode);

} // namespace tamsel
