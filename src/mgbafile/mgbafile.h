#pragma once

#include "configfile.h"
#include "files/failure.h"
#include "files/filepath.h"
#include "files/wholefile.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::mgba {

struct OverrideReport {
    OverrideValues values;          // what mGBA takes, when the file could be read
    std::optional<Failure> failure; // why it could not
};

// mGBA's config.ini, read and written as the settings file is: every command reads the file
// afresh, and a save writes a new file beside it that then replaces it. A file that is not
// there holds no override, and a save makes it, unless it was there when last read or written
// (then it was moved or deleted, and is not made anew with one override in it).
class MgbaFile {
public:
    OverrideReport lookup(const FilePath &path, std::string_view gameCode);
    std::optional<Failure> save(const FilePath &path, std::string_view gameCode,
                                const GameSettings &shown);
    // The same on the bytes the lookup just before read, in the same command, with no wait
    // for the user between: the file is not read a second time.
    std::optional<Failure> saveAsJustRead(const FilePath &path, std::string_view gameCode,
                                          const GameSettings &shown);
    // The same for every game of `games` in one replace of the file: all or nothing.
    struct GameOverride {
        std::string gameCode;
        GameSettings settings;
    };
    std::optional<Failure> save(const FilePath &path, const std::vector<GameOverride> &games);

    // On the file as the last command read or wrote it (none: no file): what mGBA would take
    // from the game's override after a save of `shown`, and whether that differs from what it
    // takes now.
    OverrideValues valuesAfterSave(std::string_view gameCode, const GameSettings &shown) const;
    bool saveChanges(std::string_view gameCode, const GameSettings &shown) const;

private:
    // A save of `shown` over the file as last read or written, built once for the question
    // before a save, the save itself and the panel after it.
    struct PreparedSave {
        bool ready = false;
        std::string code;
        GameSettings shown;
        bool written = false; // mGBA can name the game's override
        std::string bytes;    // the new file
        OverrideValues after; // what mGBA takes from it
    };
    const PreparedSave &prepared(std::string_view gameCode, const GameSettings &shown) const;
    // Reads the file afresh before a save, into the room kept for it (the caller gives the
    // bytes back): a failure, said of the save, where the save must not go on.
    std::optional<Failure> readForSave(const FilePath &path, ReadResult &read);
    // Writes the save prepared on the bytes last read or written.
    std::optional<Failure> writePrepared(const FilePath &path, std::string_view gameCode,
                                         const GameSettings &shown);
    // The game's override in the file as last read or written.
    OverrideValues currentValues(std::string_view gameCode) const;

    FilePath m_seenFile{QString()};           // read or written last, and there then
    std::string m_current;                    // its bytes then
    std::optional<std::string> m_currentCode; // the game whose override m_currentValues holds
    OverrideValues m_currentValues;
    mutable PreparedSave m_prepared;
    std::string m_readSpare;
};

} // namespace tamsel::mgba
