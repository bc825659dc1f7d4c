#pragma once

#include "emulator/buildoutcome.h"
#include "emulator/builds.h"
#include "mgbafile/override.h"
#include "rom/romreader.h"
#include "savefile/savefile.h"
#include "settingsfile/format.h"
#include "settingsfile/lookup.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tamsel {

// One file the folder check read: what came of reading it and, when it could be read, what the
// lookup of its code in the settings file found.
struct CheckedRom {
    std::string path; // in the system's file-name encoding
    RomRead rom;
    LookupResult lookup;
    // The section as the build reads it, with no line limit; `lookup` stops at the limit, as
    // the window's lookup does.
    BuildSectionReading asRead;
    bool pastLineLimit = false;
    SaveFileLook saveFile;                    // where the build keeps it
    std::optional<mgba::OverrideValues> mgba; // the game's override, when mGBA's file is given
};

// One row of the report. The columns, with their stable names, are those of reportColumns.
struct CheckRow {
    QString path;
    QByteArray pathBytes; // the bytes it is opened by, which the text may not hold
    QString code;         // the header's four bytes, one character per byte
    QString title;        // the same, trailing zero bytes and blanks cut
    QString libraries;    // the library names found, in offset order, each once
    std::optional<int> sectionLine;
    QString saveFile; // its size and what it forces; empty when there is none
    QString applies;  // what the emulator gives the game
    BuildVerdict verdict = BuildVerdict::Ok;
    QString suggestion; // the lines that make the emulator do what the ROM needs
    // mGBA's view, where mGBA's file was given and the ROM could be read.
    struct Mgba {
        QString applies;
        BuildVerdict verdict = BuildVerdict::Ok;
        QString suggestion;                    // the override lines
        std::optional<GameSettings> suggested; // the settings behind them
    };
    std::optional<Mgba> mgba;
    std::optional<GameSettings> suggested; // the settings behind the suggestion
    std::string gameCode;                  // the header's four bytes as they stand
    // No section gives it, and an empty 128K save file at saveFilePath, where none is yet, does.
    bool emptySaveFileWorks = false;
    QString saveFilePath;     // where the build keeps the game's save; empty where not known
    QByteArray saveFileBytes; // the same as the bytes it is made by
    QString note;             // why a file is unreadable, or which ROMs share the code
};

// A row's place in the worst-first order: by the settings file's verdict, then, where mGBA's
// file is given, by mGBA's. Lower is worse.
int verdictRank(const CheckRow &row);

// Whether the row's game needs attention: the settings file's verdict or mGBA's is not ok.
bool needsAttention(const CheckRow &row);

// The rows of every file for `build`, judged together (ROMs that share a code are compared),
// sorted by verdictRank, then title, then path. `options`: the build's own options for all games.
std::vector<CheckRow> checkRows(const std::vector<CheckedRom> &roms, const Build &build,
                                const BuildSurroundings &options);

// The build does not read the settings file checked but `reads` (`readsExists`: that file is
// there): each row that could be read gets the verdict settings_file_not_read and a note that
// names the file, and the rows are sorted again.
void markSettingsFileNotRead(std::vector<CheckRow> &rows, const QString &reads, bool readsExists);

} // namespace tamsel
