#include "replace.h"

#include "regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace tamsel {

namespace {

Failure writeFailure(const QString &path, const QString &why)
{
    return Failure::of(QStringLiteral("Could not write"), path, why);
}

// The new file is made beside the old one, so the folder must be writable, not only the file;
// the reason when it is not, and the file, if there, is.
std::optional<QString> unwritableFolder(const QFileInfo &info)
{
    const QString folder = info.absolutePath();
#ifdef Q_OS_UNIX
    if (info.exists()
        && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
        return std::nullopt;
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return std::nullopt;
    const int folderError = errno;
    QString why = QStringLiteral("the folder %1 cannot be written (%2)")
                      .arg(QDir::toNativeSeparators(folder), reason::ofErrno(folderError));
#else
    if ((info.exists() && !info.isWritable()) || QFileInfo(folder).isWritable())
        return std::nullopt;
    QString why =
        QStringLiteral("the folder %1 cannot be written").arg(QDir::toNativeSeparators(folder));
#endif
    if (info.exists())
        why += QStringLiteral(", and the file is replaced through a new file beside it");
    return why;
}

#ifdef _WIN32
// Whether another program has the file open, which stops the rename over it: then an open that
// shares nothing is refused.
bool heldOpenElsewhere(const QString &path)
{
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                      GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}
#endif

// Why the new file could not be put in the old one's place.
QString commitFailure(const QString &path, const QSaveFile &file)
{
#ifdef _WIN32
    if (heldOpenElsewhere(path))
        return QStringLiteral("another program has the file open, most likely the emulator; "
                              "close the emulator and try again");
#else
    Q_UNUSED(path);
#endif
    return file.errorString();
}

} // namespace

PendingReplacement::PendingReplacement(const QString &path) : m_path(path)
{
}

PendingReplacement::~PendingReplacement()
{
    if (m_file)
        m_file->cancelWriting();
}

std::optional<Failure> PendingReplacement::write(std::string_view bytes)
{
    const QString &path = m_path;
    if (path.isEmpty())
        return writeFailure(path, QStringLiteral("no file name was given"));
    // A device, a pipe or a socket is not replaced by a file, nor a folder.
    if (const std::optional<QString> why = notARegularFile(path))
        return writeFailure(path, *why);
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return writeFailure(path, QStringLiteral("the folder %1 does not exist")
                                      .arg(QDir::toNativeSeparators(info.absolutePath())));

    auto file = std::make_unique<QSaveFile>(path);
    // Unbuffered, so a failed write (a full disk) is seen here: a write that fails only when
    // a buffer is flushed at commit() is not reported by commit(), which then renames a
    // short file over the old one.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return writeFailure(path, unwritableFolder(info).value_or(file->errorString()));
    const char *p = bytes.data();
    qint64 left = qint64(bytes.size());
    while (left > 0) {
        const qint64 n = file->write(p, left);
        if (n <= 0) {
            const QString why = file->errorString();
            file->cancelWriting();
            return writeFailure(path, why);
        }
        p += n;
        left -= n;
    }
    if (!file->flush() || file->error() != QFileDevice::NoError) {
        const QString why = file->errorString();
        file->cancelWriting();
        return writeFailure(path, why);
    }
#ifdef Q_OS_LINUX
    // The disk starts on the new bytes now, so that what the caller does before commit(), which
    // waits until they are on it, is done meanwhile.
    ::sync_file_range(file->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    m_file = std::move(file);
    return std::nullopt;
}

std::optional<Failure> PendingReplacement::commit()
{
    if (!m_file)
        return writeFailure(m_path, QStringLiteral("its new bytes were not written"));
    const std::unique_ptr<QSaveFile> file = std::move(m_file);
    if (!file->commit())
        return writeFailure(m_path, commitFailure(m_path, *file));
    return std::nullopt;
}

std::optional<Failure> replaceFile(const QString &path, std::string_view bytes)
{
    PendingReplacement replacement(path);
    if (auto failure = replacement.write(bytes))
        return failure;
    return replacement.commit();
}

} // namespace tamsel
