#pragma once

#include "files/failure.h"
#include "format.h"
#include "lookup.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// What the window knows of the open game's place in the settings file: whether its section
// is there, and on which line its header stands.
struct GameRecord {
    bool found = false;
    int sectline = 0;

    bool operator==(const GameRecord &) const = default;
};

struct LookupReport {
    LookupResult result;            // what the lookup found, when the file could be read
    std::optional<Failure> failure; // why it could not; its number is the numbered error
};

struct CommandReport {
    std::optional<Failure> failure; // empty when the command did its work
    GameRecord record;              // the record as the command left it
};

// The settings file the window works on, and what the program knows of it between commands:
// the bytes its record was made on, so that a save can trust the record only while the file
// is unchanged, and room for reading and building the file that is used again from command
// to command. Every command reads the file afresh; none keeps a file open.
class SettingsFile {
public:
    // Finds the game's section and reads its setting lines.
    LookupReport lookup(const QString &path, std::string_view gameCode);

    // Writes the game's section, built from `shown`, last in the file in place of the old one.
    CommandReport save(const QString &path, std::string_view gameCode, const GameSettings &shown,
                       GameRecord record);

    // Copies the game's section into the config file; an empty config file when it has none.
    std::optional<Failure> exportSection(const QString &path, std::string_view gameCode,
                                         const QString &configPath);

    // Puts the config file's section last in the settings file, in place of the section
    // with the same header. The record comes back as a lookup of `gameCode` would leave it.
    CommandReport importSection(const QString &path, const QString &configPath,
                                std::string_view gameCode, GameRecord record);

private:
    void remember(const QString &path, std::string &bytes, GameRecord record, std::size_t offset);
    void forget();
    bool readEarlier(const QString &path) const;
    bool describes(const QString &path, std::string_view bytes) const;

    // Which file, with which bytes, the record handed out last was made on.
    QString m_recordFile;
    std::string m_recordBytes;
    bool m_recordValid = false;
    GameRecord m_record;
    std::size_t m_offset = std::size_t(-1); // where line `sectline` starts in those bytes

    std::string m_readSpare;
    std::string m_buildSpare;
};

} // namespace tamsel
