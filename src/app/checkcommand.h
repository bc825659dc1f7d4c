#pragma once

#include "check/reportformats.h"
#include "emulator/builds.h"
#include "files/filepath.h"

#include <QString>

namespace tamsel {

// What `tamsel --check` was given; a path given by the bytes the system passed it as.
struct CheckOptions {
    FilePath folder{QString()};
    // The file given, or else the stored location, or else the default.
    FilePath settingsFile{QString()};
    FilePath mgbaConfig{QString()}; // mGBA's config.ini, given or stored; empty: no mGBA columns
    ReportFormat format = ReportFormat::Text;
    const Build *build = &defaultBuild(); // the emulator build the ROMs are judged for
    bool apply = false;                   // write every suggestion into the settings file first
};

// The exit statuses of a check.
inline constexpr int checkAllOk = 0;    // every ROM is ok, or there is none
inline constexpr int checkNotAllOk = 1; // some ROM is not
inline constexpr int checkRefused = 2;  // bad usage, a settings file that cannot be read, or
                                        // a report that cannot be written

// Checks every ROM below the folder against the settings file and writes the report on
// standard output and its messages on standard error. Reads the ROMs on every core the program may
// use; writes no file, unless asked to apply the suggestions (then the report is of the rows as
// judged after). On a terminal, standard error shows how far it is. Returns the exit status.
int runCheck(const CheckOptions &options);

} // namespace tamsel
