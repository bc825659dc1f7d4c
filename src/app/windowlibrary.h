#pragma once

#include "window.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace tamsel {

// The library that holds the windows. The program links Qt Core only, so that what needs no
// window (the folder check, help, version) starts without loading the widget libraries; the
// window library brings them in when the window opens.
class WindowLibrary {
public:
    // Where to look, in order and by absolute paths only: the program's own folder, then the
    // installed library folder with and without the system's multiarch folder. `programName` is the
    // name the program was started by (argv[0]), where the system cannot tell the program's file.
    static QStringList defaultCandidates(const char *programName);
    // The same, for a program that lives in `programFolder`.
    static QStringList candidatesFor(const QString &programFolder);

    explicit WindowLibrary(QStringList candidates);

    // False (with errorString()) when it cannot be had.
    bool load();
    QString errorString() const { return m_error; }
    // The file that was loaded.
    QString fileName() const { return m_library.fileName(); }

    // Runs the window to the end of its event loop; load() first.
    int run(int argc, char *argv[], const QString &file, const BeforeLoop &beforeLoop) const;

private:
    using RunWindowFn = int (*)(int, char *[], const QString &, const BeforeLoop &);

    QStringList m_candidates;
    QLibrary m_library;
    RunWindowFn m_run = nullptr;
    QString m_error;
};

} // namespace tamsel
