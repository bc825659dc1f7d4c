/*
 * Builds the one sentence pattern used for file errors and supplies reasons for it. A Failure is
 * filled by `of`, may be reworded for a command by `said`, and becomes text only in `message`,
 * which resolves a relative path against the folder current at that moment.
 */
#include "failure.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tamsel {

Failure Failure::of(const QString &what, const QString &path, const QString &reason, int number)
{
    Failure failure;
    failure.what = what;
    failure.path = path;
    failure.reason = reason;
    failure.number = number;
    return failure;
}

Failure Failure::said(const QString &command, const QString &result) const
{
    // Works on a copy: path, reason and number carry over, and an empty `result` keeps the outcome
    // already set.
    Failure f = *this;
    f.what = command;
    if (!result.isEmpty())
        f.outcome = result;
    return f;
}

QString Failure::message() const
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Windows' own reasons end in a period already.
    QString why = reason;
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    // The four texts are put in by one call, so a "%1" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("%1 %2: %3. %4").arg(what, file, why, outcome);
}

namespace reason {

QString isFolder()
{
    return QStringLiteral("it is a folder, not a file");
}

QString doesNotExist()
{
    return QStringLiteral("the file does not exist");
}

QString ofErrno(int errnoValue)
{
    // The C library's own table: on Windows, Qt's error string would read the number as a
    // Windows error code.
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

#ifdef _WIN32
QString ofWindowsError(unsigned long code)
{
    // FormatMessageW allocates this buffer and the caller frees it; after a failure it is still
    // null, which LocalFree accepts.
    wchar_t *text = nullptr;
    const DWORD size = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // Trimming takes off the closing line break, so that the loop below finds the period at the
    // end.
    QString why = size ? QString::fromWCharArray(text, qsizetype(size)).trimmed()
                       : QStringLiteral("Windows error %1").arg(code);
    ::LocalFree(text);
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why;
}
#endif

} // namespace reason

} // namespace tamsel
