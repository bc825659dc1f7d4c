#include "newfile.h"

#include "filepath.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

#include <utility>

namespace tamsel {

namespace {

Failure createFailure(const QString &path, const QString &why)
{
    return Failure::of(QStringLiteral("Could not create"), path, why);
}

#ifdef Q_OS_LINUX
// The file made without a name in its folder, written and on the disk, then linked under its
// name, which the system refuses where it is taken: a run killed at any step leaves no file
// behind. Nothing where the file system cannot make such a file; the caller then uses a
// temporary name.
std::optional<std::optional<Failure>> createUnnamedFirst(const QByteArray &folder,
                                                         const FilePath &file,
                                                         std::string_view bytes,
                                                         QFileDevice::Permissions permissions)
{
    if (::access("/proc/self/fd", X_OK) != 0)
        return std::nullopt; // no /proc to name it through
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    const auto closed = qScopeGuard([fd] { ::close(fd); });
    const QString &path = file.text();
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return createFailure(path, n < 0 ? qt_error_string(errno)
                                             : QStringLiteral("nothing was written"));
        p += n;
        left -= std::size_t(n);
    }
    if (::fsync(fd) != 0)
        return createFailure(path, QStringLiteral("its bytes could not be put on the disk (%1)")
                                       .arg(qt_error_string(errno)));
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[permission, bit] : bits)
        if (permissions.testFlag(permission))
            mode |= bit;
    if (::fchmod(fd, mode) != 0)
        return createFailure(path, qt_error_string(errno));
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, file.bytes().constData(), AT_SYMLINK_FOLLOW)
        != 0) {
        if (errno == EEXIST)
            return createFailure(path, QStringLiteral("a file of that name is already there"));
        return createFailure(path, qt_error_string(errno));
    }
    return std::optional<Failure>();
}
#endif

} // namespace

std::optional<Failure> createNewFile(const FilePath &file, std::string_view bytes,
                                     QFileDevice::Permissions permissions)
{
    const QString &path = file.text();
    const QByteArray name = file.bytes();
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(name.constData(), &st) == 0)
        return createFailure(path, QStringLiteral("a file of that name is already there"));
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : name.left(slash);
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return createFailure(path, QStringLiteral("the folder %1 does not exist")
                                       .arg(QDir::toNativeSeparators(QFile::decodeName(folder))));
#ifdef Q_OS_LINUX
    if (std::optional<std::optional<Failure>> made =
            createUnnamedFirst(folder, file, bytes, permissions))
        return *made;
#endif
    // The temporary file below is named by text. A name whose bytes cannot be spelled in
    // that text would be created under a different name, so it is refused.
    if (QFile::encodeName(path) != name)
        return createFailure(path, QStringLiteral("its name is not valid in the file-name "
                                                  "encoding, and this file system cannot make "
                                                  "a file without a name first"));
#endif
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return createFailure(path, QStringLiteral("a file of that name is already there"));
    if (!info.absoluteDir().exists())
        return createFailure(path, QStringLiteral("the folder %1 does not exist")
                                       .arg(QDir::toNativeSeparators(info.absolutePath())));
    QTemporaryFile temporary(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return createFailure(path, temporary.errorString());
    const char *p = bytes.data();
    qint64 left = qint64(bytes.size());
    while (left > 0) {
        const qint64 n = temporary.write(p, left);
        if (n <= 0)
            return createFailure(path, temporary.errorString());
        p += n;
        left -= n;
    }
    if (!temporary.flush())
        return createFailure(path, temporary.errorString());
#ifdef Q_OS_UNIX
    // On the disk before it has its name, as a replaced file is.
    if (::fsync(temporary.handle()) != 0)
        return createFailure(path, reason::ofErrno(errno));
#endif
    if (!temporary.setPermissions(permissions))
        return createFailure(path, temporary.errorString());
    // The rename refuses a name that is taken; where the file system can, the system checks
    // this as it renames. The temporary file is removed with `temporary` unless it was renamed.
    if (!temporary.rename(info.absoluteFilePath())) {
        if (QFileInfo::exists(path))
            return createFailure(path, QStringLiteral("a file of that name is already there"));
        return createFailure(path, temporary.errorString());
    }
    temporary.setAutoRemove(false);
    return std::nullopt;
}

FileStatus fileStatus(const FilePath &path)
{
    FileStatus status;
#ifdef Q_OS_WIN
    struct _stat64 st;
    const int result = ::_wstat64(wideFileName(path.bytes().constData()).c_str(), &st);
    const bool regular = result == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
    const bool folder = result == 0 && (st.st_mode & _S_IFMT) == _S_IFDIR;
#else
    struct stat st;
    const int result = ::stat(path.bytes().constData(), &st);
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
