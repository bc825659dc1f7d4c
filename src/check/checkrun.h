#pragma once

#include "checkrows.h"
#include "folderwalk.h"
#include "reportformats.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// What `tamsel --check` was given.
struct CheckOptions {
    QString folder;
    QString settingsFile; // the file given, or else the stored location, or else the default
    QString mgbaConfig;   // mGBA's config.ini, given or stored; empty: no mGBA columns
    ReportFormat format = ReportFormat::Text;
    const Build *build = &defaultBuild(); // the emulator build the ROMs are judged for
    bool apply = false;                   // write every suggestion into the settings file first
};

// The exit statuses of a check.
inline constexpr int checkAllOk = 0;    // every ROM is ok, or there is none
inline constexpr int checkNotAllOk = 1; // some ROM is not
inline constexpr int checkRefused = 2;  // bad usage, a settings file that cannot be read, or
                                        // a report that cannot be written

// What a walk found, split: the files to read, and for each folder that could not be listed the
// file whose row says why.
struct FilesToCheck {
    std::vector<std::string> paths;
    std::vector<CheckedRom> unlisted;
};
FilesToCheck filesToCheck(const FolderWalk &walk);

// Reads each file (a ROM image, or an archive holding one) on `threads` threads, looks its
// game up in the settings file's bytes, and in mGBA's config.ini when given, and looks once for
// its save file where `build` keeps it (`home`: the user's home folder). The rows come in the
// order of `paths`; a file that cannot be read, or vanished since it was found, has a row that
// says why.
std::vector<CheckedRom> checkFiles(const std::vector<std::string> &paths, std::string_view settings,
                                   unsigned threads, const Build &build, const QString &home,
                                   std::optional<std::string_view> mgbaConfig = std::nullopt);

// Checks every ROM below the folder against the settings file and writes the report on
// standard output. Reads the ROMs on every core the program may use; writes no file, unless
// asked to apply the suggestions (then the report is of the rows as judged after). On a
// terminal, standard error shows how far it is. Returns the exit status.
int runCheck(const CheckOptions &options);

} // namespace tamsel
