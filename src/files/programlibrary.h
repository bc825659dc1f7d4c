#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <span>

namespace tamsel {

// Where a program in `programFolder` looks for its library `name`, in order: its own folder,
// `installFolder` (relative to the program's folder), and finally the system's search by name
// (not on Windows, whose search looks in the current folder too).
QStringList libraryCandidates(const QString &programFolder, const QString &installFolder,
                              const QString &name);

// Loads into `library` the first of `candidates` that loads and exports every one of `symbols`,
// and puts their addresses in `addresses`, in the same order. When none does, `library` is left
// unloaded and `error` says what was tried: "the <what> library could not be loaded (looked for
// ...)", each candidate that did not load, or that lacked a symbol, with the first it lacked.
bool loadLibrary(QLibrary &library, const QStringList &candidates,
                 std::initializer_list<const char *> symbols, std::span<QFunctionPointer> addresses,
                 const QString &what, QString &error);

} // namespace tamsel
