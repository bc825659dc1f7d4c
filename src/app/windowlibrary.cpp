#include "windowlibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tamsel {

#ifndef TAMSEL_WINDOW_INSTALL_DIR
#define TAMSEL_WINDOW_INSTALL_DIR "../lib/tamsel"
#endif

namespace {

const QString libraryName = QStringLiteral("tamsel-window");

// The program's own folder, asked before there is an application object to tell it.
QString programFolder(const char *programName)
{
#ifdef Q_OS_LINUX
    Q_UNUSED(programName);
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#else
    // Elsewhere from the name the program was started by, or where the search path found it.
    const QString name = QFile::decodeName(programName ? programName : "");
    const QString path = name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
                             ? name
                             : QStandardPaths::findExecutable(name);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalPath();
#endif
}

} // namespace

QStringList WindowLibrary::defaultCandidates(const char *programName)
{
    const QString folder = programFolder(programName);
    if (folder.isEmpty())
        return {libraryName};
    return candidatesFor(folder);
}

QStringList WindowLibrary::candidatesFor(const QString &programFolder)
{
    // The install rules put the library at TAMSEL_WINDOW_INSTALL_DIR, relative to the
    // program's folder.
    const QString installed = QDir::cleanPath(
        programFolder + QStringLiteral("/" TAMSEL_WINDOW_INSTALL_DIR "/") + libraryName);
    return {programFolder + QLatin1Char('/') + libraryName, installed, libraryName};
}

WindowLibrary::WindowLibrary(QStringList candidates) : m_candidates(std::move(candidates))
{
}

bool WindowLibrary::load()
{
    if (m_run)
        return true;
    QStringList tried;
    for (const QString &candidate : m_candidates) {
        m_library.setFileName(candidate);
        if (!m_library.load()) {
            tried << QDir::toNativeSeparators(candidate);
            continue;
        }
        m_run = reinterpret_cast<RunWindowFn>(m_library.resolve("tamselRunWindow"));
        if (m_run)
            return true;
        tried << m_library.fileName() + QStringLiteral(" has no tamselRunWindow");
        m_library.unload();
    }
    m_error = QStringLiteral("the window library could not be loaded (looked for %1)")
                  .arg(tried.join(QStringLiteral(", ")));
    return false;
}

int WindowLibrary::run(int argc, char *argv[], const QString &file,
                       const BeforeLoop &beforeLoop) const
{
    return m_run(argc, argv, file, beforeLoop);
}

} // namespace tamsel
