#include "windowlibrary.h"

#include "files/programlibrary.h"

#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>

#include <iterator>
#endif

namespace tamsel {

#ifndef TAMSEL_WINDOW_INSTALL_DIR
#define TAMSEL_WINDOW_INSTALL_DIR "../lib/tamsel"
#endif

namespace {

const QString libraryName = QStringLiteral("tamsel-window");

// The program's own folder, asked before there is an application object to tell it.
QString programFolder(const char *programName)
{
#if defined(Q_OS_LINUX)
    Q_UNUSED(programName);
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#elif defined(Q_OS_WIN)
    Q_UNUSED(programName);
    wchar_t name[32768];
    const DWORD size = ::GetModuleFileNameW(nullptr, name, DWORD(std::size(name)));
    if (size == 0 || size >= std::size(name))
        return {};
    return QFileInfo(QString::fromWCharArray(name, qsizetype(size))).absolutePath();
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
    // A folder not known gives no candidate, and loading then says so: never a bare name.
    return candidatesFor(programFolder(programName));
}

QStringList WindowLibrary::candidatesFor(const QString &programFolder)
{
    // The install rules put the library at TAMSEL_WINDOW_INSTALL_DIR, relative to the
    // program's folder.
    return libraryCandidates(programFolder, QStringLiteral(TAMSEL_WINDOW_INSTALL_DIR), libraryName);
}

WindowLibrary::WindowLibrary(QStringList candidates) : m_candidates(std::move(candidates))
{
}

bool WindowLibrary::load()
{
    if (m_run)
        return true;
    QFunctionPointer function = nullptr;
    if (!loadLibrary(m_library, m_candidates, {"tamselRunWindow"}, {&function, 1},
                     QStringLiteral("window"), m_error))
        return false;
    m_run = reinterpret_cast<RunWindowFn>(function);
    return true;
}

int WindowLibrary::run(int argc, char *argv[], const QString &file,
                       const BeforeLoop &beforeLoop) const
{
    return m_run(argc, argv, file, beforeLoop);
}

} // namespace tamsel
