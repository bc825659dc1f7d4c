#include "programlibrary.h"

#include <QDir>

#include <algorithm>

namespace tamsel {

QStringList libraryCandidates(const QString &programFolder, const QString &installFolder,
                              const QString &name)
{
    const QString installed =
        QDir::cleanPath(programFolder + QLatin1Char('/') + installFolder + QLatin1Char('/') + name);
#ifdef _WIN32
    // Windows' search by name looks in the current folder too, where anyone may put a DLL.
    return {programFolder + QLatin1Char('/') + name, installed};
#else
    return {programFolder + QLatin1Char('/') + name, installed, name};
#endif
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
            addresses[i] = library.resolve(symbol);
            if (!addresses[i]) {
                tried << library.fileName() + QStringLiteral(" has no ") + QLatin1String(symbol);
                break;
            }
            ++i;
        }
        if (i == symbols.size())
            return true;
        std::fill(addresses.begin(), addresses.end(), nullptr);
        library.unload();
    }
    error = QStringLiteral("the %1 library could not be loaded (looked for %2)")
                .arg(what, tried.join(QStringLiteral(", ")));
    return false;
}

} // namespace tamsel
