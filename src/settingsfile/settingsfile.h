#pragma once

#include "buildreading.h"
#include "files/failure.h"
#include "format.h"
#include "lookup.h"
#include "sections.h"
#include "sectionvalues.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

struct LookupReport {
    LookupResult result;            // what the lookup found, when the file could be read
    std::optional<Failure> failure; // why it could not; its number is the numbered error
};

struct SavedSection {
    std::optional<Failure> failure; // empty when the section was written
    int sectionLine = 0;            // the line of the header written
};

struct ImportedSection {
    std::optional<Failure> failure; // empty when the section was written
    // The line of the first header of the looked-up game in the file as written; none when
    // it has no section there.
    std::optional<int> gameSectionLine;
};

// The settings file as a save would leave it, from the first line on that could head the game's
// section for the reading asked of it or the program's own: what stands before holds nothing
// of the game for either.
struct FileAfterSave {
    std::string_view bytes;
    std::size_t linesBefore = 0; // the lines before `bytes` in that file
    SectionValues ownValues;     // what the emulator takes from the game's section there
};

// The settings file the window works on, and what the program knows of it between commands:
// which file its record was made on, and buffers for reading and building the file that are
// reused from command to command. Every command reads the file afresh and finds the game's
// section in it anew; none keeps a file open.
class SettingsFile {
public:
    // Finds the game's section and reads it: what the window shows and what the emulator takes.
    LookupReport lookup(const QString &path, std::string_view gameCode);

    // Writes the game's section, built from `shown` and the old copies' other setting lines,
    // last in the file in place of every copy.
    SavedSection save(const QString &path, std::string_view gameCode, const GameSettings &shown);

    // Copies the first copy of the game's section into the config file, byte for byte; an
    // empty config file when there is none.
    std::optional<Failure> exportSection(const QString &path, std::string_view gameCode,
                                         const QString &configPath);

    // Puts the config file's section last in the settings file, in place of every copy of the
    // section under its header; a config file whose first line is no header is refused. Says
    // where a lookup of `gameCode` would find its section afterwards.
    ImportedSection importSection(const QString &path, const QString &configPath,
                                  std::string_view gameCode);

    // What the emulator would take from the game's section after a save of `shown`, with the
    // lines a save keeps, on the file as the last command read or wrote it.
    SectionValues valuesAfterSave(std::string_view gameCode, const GameSettings &shown) const;
    // The file after such a save, for a reading by `rules` too. Where every header of the game
    // that reading takes is one the save replaces, that is the section the save appends alone,
    // and the whole file is not built: else the whole file, built in `buffer`.
    FileAfterSave afterSave(std::string_view gameCode, const GameSettings &shown,
                            const ReadingRules &rules, std::string &buffer) const;
    // The file as the last command read or wrote it.
    std::string_view bytes() const { return m_current; }

private:
    // `path` was read, with a record made on it, or written: a file that is gone later was
    // moved or deleted.
    void remember(const QString &path);
    void forget();
    bool readEarlier(const QString &path) const;

    QString m_recordFile;
    bool m_recordValid = false;

    // What the emulator takes from the section the last save wrote, while it is the file as
    // last read or written: the panel asks for it right after the save.
    struct Saved {
        std::string gameCode;
        GameSettings shown;
        SectionValues values;
        std::size_t sectionBegin = 0; // where its header starts in the file
        int sectionLine = 0;
        // The lines the save kept that another build's reading may take as a header of the game.
        std::vector<std::string> leftIn;
    };
    std::optional<Saved> m_saved;

    // What the file as it stands holds of one game: the lines that may head its section, its
    // copies among them and, once asked for, the file's lines. Found by the command that read or
    // wrote the file, or at the first question about that game after it.
    struct GameInFile {
        std::string gameCode;
        std::vector<HeaderCandidate> candidates;
        SectionCopies copies;
        mutable std::optional<std::size_t> lines;
    };
    const GameInFile &gameInFile(std::string_view gameCode) const;
    std::size_t lines(const GameInFile &game) const;
    mutable std::optional<GameInFile> m_game; // of m_current

    // Room for reading and building the file, used again from command to command.
    std::string m_current; // the file as the last command read or wrote it
    std::string m_readSpare;
    std::string m_buildSpare;
};

} // namespace tamsel
