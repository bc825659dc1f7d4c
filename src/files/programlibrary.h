#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <span>

namespace tamsel {

// Where a program in `programFolder` looks for its library `name`, in order: its own folder,
// `installFolder` (relative to the program's folder), and the same folder with the system's
// multiarch folder (`multiarch`, "x86_64-linux-gnu") put in after "lib", or taken out where
// it is there. Only by absolute paths: never by a bare name, which the system would look for
// along a search path that may name the current folder.
QStringList libraryCandidates(const QString &programFolder, const QString &installFolder,
                              const QString &name, const QString &multiarch);
// The same with this build's multiarch folder.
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
