#pragma once

#include <QString>

namespace tamsel {

// Why a file could not be read or written, or a command could not be done: what failed, the
// file, and the reason in words. Every message about a file is made from one of these.
struct Failure {
    QString what;   // "Could not save to the settings file"
    QString path;   // the file, as the program was given it
    QString reason; // "it is a folder, not a file"
    int number = 0; // the numbered error behind it, where the lookup tells them apart
    QString outcome = QStringLiteral("Nothing was changed.");

    static Failure of(const QString &what, const QString &path, const QString &reason,
                      int number = 0);

    // The same failure, said of a command: "Could not ... <path>: <reason>. <outcome>"
    Failure said(const QString &command, const QString &result = {}) const;
    // One or two plain sentences that name the file by its full native path.
    QString message() const;
};

// Reasons that more than one reader or writer gives.
namespace reason {
QString isFolder();
QString doesNotExist();
// The C library's words for an errno value ("Permission denied").
QString ofErrno(int errnoValue);
#ifdef _WIN32
// Windows' own words for one of its error codes, without the closing period.
QString ofWindowsError(unsigned long code);
#endif
} // namespace reason

} // namespace tamsel
