/*
 * Finds a library for the program and loads it. libraryCandidates() builds the ordered paths from
 * strings alone, without looking at the disk, and loadLibrary() tries them in turn. A candidate
 * that loads but lacks a symbol is passed over, so an incomplete copy does not hide a complete one
 * later in the list.
 */
#include "programlibrary.h"

#include <QDir>

#include <algorithm>

namespace tamsel {

#ifndef TAMSEL_MULTIARCH
#define TAMSEL_MULTIARCH ""
#endif

QStringList libraryCandidates(const QString &programFolder, const QString &installFolder,
                              const QString &name, const QString &multiarch)
{
    if (!QDir::isAbsolutePath(programFolder))
        return {}; // a folder not known, or relative to wherever the program runs
    const QString own = QDir::cleanPath(programFolder) + QLatin1Char('/') + name;
    // cleanPath() resolves the "..": "/usr/bin" with "../lib/tamsel" gives "/usr/lib/tamsel",
    // whose parent can then be compared below.
    const QString folder = QDir::cleanPath(programFolder + QLatin1Char('/') + installFolder);
    QStringList candidates{own, folder + QLatin1Char('/') + name};
    // .../lib/tamsel beside .../lib/<multiarch>/tamsel, either way round.
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    const QString parent = folder.left(slash);
    const QString leaf = folder.mid(slash + 1);
    QString beside;
    // With no multiarch name, or a folder directly under the root, there is no second place to
    // derive. Otherwise "/usr/lib/x86_64-linux-gnu/tamsel" gives "/usr/lib/tamsel", and the other
    // way round.
    if (multiarch.isEmpty() || slash <= 0)
        beside.clear();
    else if (parent.endsWith(QLatin1Char('/') + multiarch))
        beside = parent.left(parent.size() - multiarch.size() - 1) + QLatin1Char('/') + leaf;
    else if (parent.endsWith(QLatin1String("/lib")))
        beside = parent + QLatin1Char('/') + multiarch + QLatin1Char('/') + leaf;
    if (!beside.isEmpty())
        candidates << beside + QLatin1Char('/') + name;
    // An install folder of "." gives the program's own folder again, which would be tried and
    // reported twice.
    candidates.removeDuplicates();
    return candidates;
}

QStringList libraryCandidates(const QString &programFolder, const QString &installFolder,
                              const QString &name)
{
    return libraryCandidates(programFolder, installFolder, name, QStringLiteral(TAMSEL_MULTIARCH));
}

bool loadLibrary(QLibrary &library, const QStringList &candidates,
                 std::initializer_list<const char *> symbols, std::span<QFunctionPointer> addresses,
                 const QString &what, QString &error)
{
    QStringList tried;
    for (const QString &candidate : candidates) {
        library.setFileName(candidate);
        if (!library.load()) {
            tried << QDir::toNativeSeparators(candidate);
            continue;
        }
        std::size_t i = 0;
        for (const char *symbol : symbols) {
            // `addresses` needs room for as many entries as there are symbols; nothing here checks
            // it.
            addresses[i] = library.resolve(symbol);
            if (!addresses[i]) {
                tried << library.fileName() + QStringLiteral(" has no ") + QLatin1String(symbol);
                break;
            }
            ++i;
        }
        // The count is reached only when no symbol was missing; an empty symbol list succeeds as
        // soon as the library loads.
        if (i == symbols.size())
            return true;
        // Addresses already found point into the library about to be unloaded, so none may stay
        // behind.
        std::fill(addresses.begin(), addresses.end(), nullptr);
        library.unload();
    }
    if (candidates.isEmpty()) {
        error = QStringLiteral("the %1 library could not be loaded (the program's own folder, "
                               "where it is looked for, is not known)")
                    .arg(what);
        return false;
    }
    error = QStringLiteral("the %1 library could not be loaded (looked for %2)")
                .arg(what, tried.join(QStringLiteral(", ")));
    return false;
}

} // namespace tamsel
