#pragma once

#include "checkrows.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// One section the suggestions of a check write: a code whose rows have a suggestion, and it.
struct SuggestedSection {
    std::string gameCode;
    GameSettings settings;
    QString shown; // "AXVE POKEMON RUBY: rtcEnabled=1 flashSize=131072 saveType=3"
};

// A section for every code whose rows have a suggestion, in the rows' order, once a code; never
// for a code that ROMs with different needs share (a section can suit only one of them).
std::vector<SuggestedSection> suggestedSections(const std::vector<CheckRow> &rows);

// Looks the ROM's game up in the settings file's bytes as the check does, for `build`.
void lookUpSection(CheckedRom &rom, std::string_view settings, const Build &build);

// The rows of `roms` judged for `build` against the settings file's bytes (none: there is no
// such file), their sections looked up again.
std::vector<CheckRow> judgeAgainst(std::vector<CheckedRom> &roms,
                                   const std::optional<std::string> &settings, const Build &build,
                                   const BuildSurroundings &surroundings);

// Writes the suggestions of the rows judged against `settings` into the settings file at
// `path`, in one replace, without a question, and says on standard error what it wrote (one
// line a section) or that there was nothing to write. When the file changed since it was read,
// it is read and judged again and tried once more. Gives the rows as judged after it, or
// nothing when the file could not be read or written, or changed again (said on standard
// error, naming the file).
std::optional<std::vector<CheckRow>> applySuggestions(const QString &path,
                                                      std::optional<std::string> settings,
                                                      std::vector<CheckedRom> &roms,
                                                      const Build &build,
                                                      const BuildSurroundings &surroundings);

} // namespace tamsel
