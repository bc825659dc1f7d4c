#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace fixtures {

// What a run of a program gave: its exit code (-1 when it crashed or did not end within 30
// seconds), what it wrote to standard output and to standard error.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` where no window can be opened: the only display it may use does not exist, so
// a program that made its window system's application object would fail in its own way. A
// non-empty `tmp` becomes its temporary folder.
Run runWithoutDisplay(const QString &program, const QStringList &arguments,
                      const QString &tmp = QString());

#ifndef _WIN32
// The same with the arguments passed as these very bytes, which a QStringList cannot hold where
// they are not valid in the file-name encoding, started in `workingFolder` (bytes too; empty:
// this process's).
Run runWithoutDisplay(const QString &program, const QList<QByteArray> &arguments,
                      const QByteArray &workingFolder);
#endif

} // namespace fixtures
