#pragma once

#include "format.h"
#include "sections.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

struct SaveResult {
    enum class Outcome { Written, TooManyLines };
    Outcome outcome = Outcome::Written;
    std::string bytes;     // the whole new file
    int sectionLine = 0;   // line of the header just written
    bool replaced = false; // copies of the game's section were taken out

    // Where the header just written starts in `bytes`; its section runs to their end.
    std::size_t sectionBegin = 0;
};

// The settings file after a save of what the window shows: every copy of the game's section
// taken out, every other line kept byte for byte, and one section appended: the lines the
// program composes, then the first copy's setting lines the window does not show (other keys,
// and the lines of a setting whose options are all clear) and the later copies' other keys, each
// line with its own ending. The new file is built in `buffer`, whose capacity is reused.
SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, std::string buffer = {});
// The same, the game's copies in `fileBytes` found already.
SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, const SectionCopies &found, std::string buffer);

// The section that saveSection appends, built alone (in `buffer`) for a file of `fileLines`
// lines whose copies of the game's section are `found`, and the number of lines before it in the
// file that saveSection builds. The panel needs only this part, so the whole file is not built.
// None where that save would put the header past the line limit.
struct AppendedSection {
    std::string bytes;
    std::size_t linesBefore = 0;
};
std::optional<AppendedSection>
sectionSaveAppends(std::string_view fileBytes, std::size_t fileLines, std::string_view gameCode,
                   const GameSettings &shown, const SectionCopies &found, std::string buffer = {});

// What a save or an import of one game writes before the section it appends: the file's bytes
// outside every copy of the game's section, in `out` (its capacity reused, and `extra` bytes
// reserved for the section), the ending the composed lines take, and the lines of `out`.
struct KeptBytes {
    std::string_view ending;
    std::size_t lines = 0;
};
KeptBytes keepOutsideCopies(std::string &out, std::string_view fileBytes,
                            const SectionCopies &found, std::size_t extra);

// One game's section to write, as a save of the window showing `settings` would.
struct SectionWrite {
    std::string_view gameCode;
    GameSettings settings;
};

struct SectionsSaveResult {
    struct Written {
        int sectionLine = 0;   // line of the header written
        bool replaced = false; // copies of the game's section were taken out
    };
    SaveResult::Outcome outcome = SaveResult::Outcome::Written;
    std::string bytes;             // the whole new file
    std::vector<Written> sections; // one per write, in their order
};

// The settings file after a save of each game's section at once, built in one pass: every copy
// of every game's section taken out, every other line kept byte for byte, and each game's section
// appended in the writes' order, as saveSection builds it. The composed lines end as the first
// line outside all the games' copies does. A game named twice (letter case aside) is written
// once, where and as its last write says. Too many lines: a header would stand past the line
// limit.
SectionsSaveResult saveSections(std::string_view fileBytes, std::span<const SectionWrite> writes,
                                std::string buffer = {});

} // namespace tamsel
