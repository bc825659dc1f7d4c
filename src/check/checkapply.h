#pragma once

#include "checkrows.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// A section that an apply of a check's suggestions writes: the game code of rows that carry a
// suggestion, and the settings that suggestion gives.
struct SuggestedSection {
    std::string gameCode;
    GameSettings settings;
    QString shown; // "AXVE POKEMON RUBY: rtcEnabled=1 flashSize=131072 saveType=3"
};

// A section for every code whose rows have a suggestion, in the rows' order, one per code; never
// for a code that ROMs with different needs share (a section can suit only one of them).
std::vector<SuggestedSection> suggestedSections(const std::vector<CheckRow> &rows);

// An empty 128K save file the suggestions of a check make, as a new file.
struct NewSaveFile {
    FilePath path;
    QString shown; // "AXVE POKEMON RUBY: /roms/ruby.sav (an empty 128K save file)"
};

// A game's override in mGBA's file, written where that file is chosen.
struct SuggestedOverride {
    std::string gameCode;
    GameSettings settings;
    QString shown; // "AXVE POKEMON RUBY: mGBA's override savetype=FLASH1M hardware=..."
};

// What an apply of the rows' suggestions writes: the sections in one save of the settings file,
// then each save file (one per path), then the overrides. Nothing is written for a code that ROMs
// with different needs share.
struct ApplyPlan {
    std::vector<SuggestedSection> sections;
    std::vector<NewSaveFile> saveFiles;
    std::vector<SuggestedOverride> overrides;
    bool empty() const { return sections.empty() && saveFiles.empty() && overrides.empty(); }
};
ApplyPlan applyPlan(const std::vector<CheckRow> &rows);

// Makes each save file of the plan, never over a file that is there; one failure does not stop
// the others. Gives those made and the failures.
struct SaveFilesMade {
    std::vector<NewSaveFile> made;
    std::vector<Failure> failures;
};
SaveFilesMade makeSaveFiles(const std::vector<NewSaveFile> &saveFiles);

// Writes every override of the plan into mGBA's file at `path`, in one replace of it: all or
// nothing.
std::optional<Failure> writeOverrides(const FilePath &path,
                                      const std::vector<SuggestedOverride> &overrides);

// What to say when mGBA's file could not be written after the settings file at `settingsPath`
// was: which file was written, which was not, and why.
QString mgbaFileNotWritten(const FilePath &settingsPath, const Failure &failure);

// Looks again at each ROM's save file, where its place is known.
void lookAgainAtSaveFiles(std::vector<CheckedRom> &roms);

// Looks the ROM's game up in the settings file's bytes as the check does, for `build`.
void lookUpSection(CheckedRom &rom, std::string_view settings, const Build &build);

// Looks the ROM's game up in mGBA's config.ini bytes.
void lookUpOverride(CheckedRom &rom, std::string_view mgbaConfig);

// The rows of `roms` judged for `build` against the settings file's bytes, their sections looked
// up again. Where there is no such file, its bytes are empty: it holds no section.
std::vector<CheckRow> judgeAgainst(std::vector<CheckedRom> &roms, std::string_view settings,
                                   const Build &build, const BuildSurroundings &surroundings);

} // namespace tamsel
