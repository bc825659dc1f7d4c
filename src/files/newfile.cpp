#include "newfile.h"

#include "filepath.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tamsel {

namespace {

Failure createFailure(const QString &path, const QString &why)
{
    return Failure::of(QStringLiteral("Could not create"), path, why);
}

} // namespace

std::optional<Failure> createNewFile(const QString &path, std::string_view bytes,
                                     QFileDevice::Permissions permissions)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return createFailure(path, QStringLiteral("a file of that name is already there"));
    if (!info.absoluteDir().exists())
        return createFailure(path, QStringLiteral("the folder %1 does not exist")
                                       .arg(QDir::toNativeSeparators(info.absolutePath())));
    QTemporaryFile file(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return createFailure(path, file.errorString());
    const char *p = bytes.data();
    qint64 left = qint64(bytes.size());
    while (left > 0) {
        const qint64 n = file.write(p, left);
        if (n <= 0)
            return createFailure(path, file.errorString());
        p += n;
        left -= n;
    }
    if (!file.flush())
        return createFailure(path, file.errorString());
#ifdef Q_OS_UNIX
    // On the disk before it has its name, as a replaced file is.
    if (::fsync(file.handle()) != 0)
        return createFailure(path, reason::ofErrno(errno));
#endif
    if (!file.setPermissions(permissions))
        return createFailure(path, file.errorString());
    // The rename refuses a name that is taken, checked by the system as it renames where the
    // file system can; the temporary file goes when `file` does, unless it was renamed.
    if (!file.rename(info.absoluteFilePath())) {
        if (QFileInfo::exists(path))
            return createFailure(path, QStringLiteral("a file of that name is already there"));
        return createFailure(path, file.errorString());
    }
    file.setAutoRemove(false);
    return std::nullopt;
}

FileStatus fileStatus(const QString &path)
{
    FileStatus status;
#ifdef Q_OS_WIN
    struct _stat64 st;
    const int result = ::_wstat64(wideFileName(path).c_str(), &st);
    const bool regular = result == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
    const bool folder = result == 0 && (st.st_mode & _S_IFMT) == _S_IFDIR;
#else
    struct stat st;
    const int result = ::stat(encodeFileName(path).constData(), &st);
    const bool regular = result == 0 && S_ISREG(st.st_mode);
    const bool folder = result == 0 && S_ISDIR(st.st_mode);
#endif
    if (result != 0) {
        const int systemError = errno;
        if (systemError == ENOENT || systemError == ENOTDIR)
            return status;
        status.state = FileStatus::State::CouldNotLook;
        status.reason = reason::ofErrno(systemError);
        return status;
    }
    if (!regular) {
        status.state = FileStatus::State::NotAFile;
        status.reason = folder ? reason::isFolder() : QStringLiteral("it is not a regular file");
        return status;
    }
    status.state = FileStatus::State::RegularFile;
    status.size = qint64(st.st_size);
    return status;
}

} // namespace tamsel
