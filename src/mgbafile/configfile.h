#pragma once

#include "override.h"
#include "settingsfile/format.h"
#include "settingsfile/sections.h"

#include <string>
#include <string_view>
#include <vector>

namespace tamsel::mgba {

// A piece of a copy of the game's override that a save writes again.
struct KeptPiece {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool indented = false; // the indent is dropped: after another setting it would continue it
};

// The game's override in config.ini, as mGBA reads it.
struct OverrideScan {
    // Each copy: its header's piece and the pieces after it up to the next header, less the
    // blank and comment pieces at its end. (A byte order mark before the file's first header
    // stays outside.)
    SectionCopies copies;
    OverrideValues values;
    // The last savetype and hardware setting, each with the pieces that continue it, and every
    // other setting of the copies with its own, in file order. Pieces mGBA cannot read go with
    // the setting before them; blank and comment pieces are not kept.
    std::vector<KeptPiece> savetypeLine;
    std::vector<KeptPiece> hardwareLine;
    std::vector<KeptPiece> otherLines;
};

OverrideScan scanOverride(std::string_view bytes, std::string_view gameCode);

// What mGBA takes from config.ini for the game.
OverrideValues lookupOverride(std::string_view bytes, std::string_view gameCode);

struct OverrideSaveResult {
    // Unnamed: the game code holds a byte (a zero, an LF, a "]") that keeps mGBA from reading
    // "[override." + code + "]" as the game's header; nothing is written, since mGBA would not
    // read it and every save would add another.
    enum class Outcome { Written, Unnamed };
    Outcome outcome = Outcome::Written;
    std::string bytes;     // the whole new file
    bool replaced = false; // copies of the game's override were taken out
};

// Whether mGBA reads the header the program writes for `gameCode` as the game's.
bool mgbaCanName(std::string_view gameCode);

// config.ini after a save of what the window shows: every copy of the game's override taken
// out, every other byte kept as it was (an unended last line ended), and one override written
// last: the header, the savetype and hardware lines of the change (the old line where it says
// the same), then every other setting of the copies with what continues it, and the lines mGBA
// cannot read. Lines written end as the file's first line does. The new file is built in `buffer`,
// whose capacity is reused.
OverrideSaveResult saveOverride(std::string_view fileBytes, std::string_view gameCode,
                                const GameSettings &shown, std::string buffer = {});

// The override lines a save of `settings` writes for a game that has none, on one line:
// "savetype=FLASH1M hardware=1".
std::string overrideLines(std::string_view gameCode, const GameSettings &settings);

// Whether a save of `shown` changes what mGBA takes from the game's override in `configBytes`
// (there is one, and its save memory or a hardware bit comes out otherwise): the window asks
// before it writes mGBA's file too.
bool saveChangesOverride(std::string_view configBytes, std::string_view gameCode,
                         const GameSettings &shown);

} // namespace tamsel::mgba
