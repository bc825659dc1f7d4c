#include "replace.h"

#include "regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The new file is made beside the old one, so the folder must be writable, not only the file.
// Gives the reason when the folder cannot be written although the file, if there, can;
// otherwise nothing, and the caller gives its own reason.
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

#ifndef Q_OS_UNIX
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
#endif

#ifdef Q_OS_UNIX

const QLatin1StringView newFileMark(".tamsel-");
const QLatin1StringView newFileEnd(".new");
constexpr int markDigits = 8;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Where a name leads through symbolic links (a link to a file not there yet leads to where
// that file would be); the name itself where it is no link. `found` gets what is at the name
// returned (lstat), where there is something.
QString followLinks(const QString &path, std::optional<struct stat> &found)
{
    QString at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        found.reset();
        if (::lstat(encoded(at).constData(), &st) != 0)
            return at;
        found = st;
        if (!S_ISLNK(st.st_mode))
            return at;
        const QString to = QFile::symLinkTarget(at);
        if (to.isEmpty())
            return at;
        at = to;
    }
    return at;
}

QString followLinks(const QString &path)
{
    std::optional<struct stat> found;
    return followLinks(path, found);
}

#ifdef Q_OS_LINUX
// Whether new files can be named through /proc (looked at once: it does not come and go).
bool namesThroughProc()
{
    static const bool there = ::access("/proc/self/fd", X_OK) == 0;
    return there;
}
#endif

// Whether `name` is "<base>.tamsel-<8 hex digits>.new".
bool isNewFileOf(const QByteArray &name, const QByteArray &base)
{
    const qsizetype length = base.size() + newFileMark.size() + markDigits + newFileEnd.size();
    if (name.size() != length || !name.startsWith(base)
        || !name.sliced(base.size()).startsWith(QByteArrayView(newFileMark))
        || !name.endsWith(QByteArrayView(newFileEnd)))
        return false;
    const QByteArray digits = name.sliced(base.size() + newFileMark.size(), markDigits);
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Removes the new files of `target` that a killed run left beside it: only names with this
// program's mark and the file's own name, only regular files, and only where no running
// program holds the file (its lock is free). A file's folder is looked through once a run:
// a new file this run makes is removed by the run itself whatever happens short of a kill, so
// only another run killed meanwhile could leave one after that, and the next run clears it.
void removeLeftNewFilesOf(const QString &target)
{
    const QFileInfo info(target);
    const QString key = QDir::cleanPath(info.absoluteFilePath());
    static QMutex clearedLock;
    static QSet<QString> cleared;
    {
        const QMutexLocker locker(&clearedLock);
        if (cleared.contains(key))
            return;
    }
    const QByteArray base = encoded(info.fileName());
    DIR *folder = ::opendir(encoded(info.absolutePath()).constData());
    if (!folder)
        return; // no folder yet, or none to be read: looked at again by the next write
    const int folderFd = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (!isNewFileOf(name, base))
            continue;
        const int fd = ::openat(folderFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
    const QMutexLocker locker(&clearedLock);
    cleared.insert(key);
}

QString newFileName(const QString &target)
{
    return target + newFileMark
           + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), markDigits, 16,
                                      QLatin1Char('0'))
           + newFileEnd;
}

#endif

} // namespace

PendingReplacement::PendingReplacement(const QString &path, Links links)
    : m_path(path), m_target(path), m_links(links)
{
}

PendingReplacement::~PendingReplacement()
{
    drop();
}

void PendingReplacement::keepModeOf(const QString &original)
{
    m_modeFrom = original;
}

void PendingReplacement::drop()
{
#ifdef Q_OS_UNIX
    if (!m_temporary.isEmpty())
        ::unlink(encoded(m_temporary).constData());
    m_temporary.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_synced = false;
    m_unnamed = false;
    m_linked = false;
#else
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
#endif
}

std::optional<Failure> PendingReplacement::prepare()
{
    const QString &path = m_path;
    if (path.isEmpty())
        return writeFailure(path, QStringLiteral("no file name was given"));
    drop();
#ifdef Q_OS_UNIX
    // Where the name leads now, and what is there, looked at once for the checks below.
    if (m_links == Links::WriteThrough)
        m_target = followLinks(path, m_found);
    else if (struct stat st; ::lstat(encoded(m_target).constData(), &st) == 0)
        m_found = st;
    else
        m_found.reset();
    const bool there = m_found.has_value();
    // A device, a pipe or a socket is not replaced by a file, nor a folder; a link is, where
    // links are replaced rather than followed.
    if (there && !S_ISREG(m_found->st_mode)
        && !(S_ISLNK(m_found->st_mode) && m_links == Links::Replace)) {
        if (const std::optional<QString> why = notARegularFile(m_target))
            return writeFailure(path, *why);
        return writeFailure(path, QStringLiteral("it is not a regular file"));
    }
#else
    if (const std::optional<QString> why = notARegularFile(path))
        return writeFailure(path, *why);
    const bool there = false; // the folder is looked at below
#endif
    // A file there has its folder.
    const QFileInfo info(m_target);
    if (!there && !info.absoluteDir().exists())
        return writeFailure(path, QStringLiteral("the folder %1 does not exist")
                                      .arg(QDir::toNativeSeparators(info.absolutePath())));
#ifdef Q_OS_UNIX
    // A file the user may not write is not replaced behind their back; a copy kept under its
    // own name is the program's, whatever mode it was given.
    if (there && m_links == Links::WriteThrough
        && ::access(encoded(m_target).constData(), W_OK) != 0)
        return writeFailure(
            path, QStringLiteral("the file is not writable (%1)").arg(qt_error_string(errno)));
    removeLeftNewFilesOf(m_target);
    return std::nullopt;
#else
    return std::nullopt;
#endif
}

bool PendingReplacement::linkFrom(const QString &original)
{
#ifdef Q_OS_UNIX
    if (prepare())
        return false;
    for (int tries = 0; tries < 8; ++tries) {
        const QString name = newFileName(m_target);
        if (::linkat(AT_FDCWD, encoded(original).constData(), AT_FDCWD, encoded(name).constData(),
                     AT_SYMLINK_FOLLOW)
            == 0) {
            m_temporary = name;
            m_synced = true; // the file itself is on the disk already
            m_linked = true;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
#else
    Q_UNUSED(original);
#endif
    return false;
}

std::optional<Failure> PendingReplacement::write(std::string_view bytes)
{
    if (auto failure = prepare())
        return failure;
    const QString &path = m_path;
    const QFileInfo info(m_target);
#ifdef Q_OS_UNIX
    // The file replaced was looked at a moment ago, by prepare() (a regular file is no link).
    struct stat from;
    bool keepMode = false;
    if (m_modeFrom.isEmpty() && m_found && S_ISREG(m_found->st_mode)) {
        from = *m_found;
        keepMode = true;
    } else {
        const QString &modeFrom = m_modeFrom.isEmpty() ? m_target : m_modeFrom;
        keepMode = ::stat(encoded(modeFrom).constData(), &from) == 0 && S_ISREG(from.st_mode);
    }
#ifdef Q_OS_LINUX
    // Without a name until it is on the disk, so that a run killed before then leaves nothing.
    // (It is named through /proc, where that is there.)
    if (namesThroughProc())
        m_fd = ::open(encoded(info.absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                      keepMode ? 0600 : 0666);
    m_unnamed = m_fd >= 0;
#endif
    for (int tries = 0; tries < 8 && m_fd < 0; ++tries) {
        const QString name = newFileName(m_target);
        // A new file only: never through a link or over a file of that name. Private until
        // it has the old file's mode; a file that had none gets what the umask leaves.
        m_fd = ::open(encoded(name).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                      keepMode ? 0600 : 0666);
        if (m_fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const QString why = qt_error_string(errno);
        return writeFailure(path, unwritableFolder(info).value_or(why));
    }
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (keepMode) {
        struct stat made;
        // The owner and group first, where the program may set them (as root): a change of
        // owner clears the set-user bits the mode then gives back.
        if (::fstat(m_fd, &made) == 0 && (made.st_uid != from.st_uid || made.st_gid != from.st_gid)
            && ::fchown(m_fd, from.st_uid, from.st_gid) != 0)
            (void)::fchown(m_fd, uid_t(-1), from.st_gid);
        if (::fchmod(m_fd, from.st_mode & 07777) != 0) {
            const QString why = qt_error_string(errno);
            drop();
            return writeFailure(path, why);
        }
    }
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString why =
                n < 0 ? qt_error_string(errno) : QStringLiteral("nothing was written");
            drop();
            return writeFailure(path, why);
        }
        p += n;
        left -= std::size_t(n);
    }
#ifdef Q_OS_LINUX
    // The disk starts on the new bytes now, so that what the caller does before commit(), which
    // waits until they are on it, is done meanwhile.
    ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return std::nullopt;
#else
    auto file = std::make_unique<QSaveFile>(m_target);
    // Unbuffered, so a failed write (a full disk) is seen here.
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
    m_file = std::move(file);
    return std::nullopt;
#endif
}

std::optional<Failure> PendingReplacement::sync()
{
#ifdef Q_OS_UNIX
    if (m_temporary.isEmpty() && !m_unnamed)
        return writeFailure(m_path, QStringLiteral("its new bytes were not written"));
    if (m_synced)
        return std::nullopt;
#ifdef Q_OS_LINUX
    const int synced = ::fdatasync(m_fd);
#else
    const int synced = ::fsync(m_fd);
#endif
    if (synced != 0) {
        const QString why = qt_error_string(errno);
        drop();
        return writeFailure(
            m_path, QStringLiteral("the new bytes could not be put on the disk (%1)").arg(why));
    }
#ifdef Q_OS_LINUX
    // The bytes are on the disk, so the file gets its name beside the old one, ready for the
    // rename.
    if (m_unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        int linked = -1;
        for (int tries = 0; tries < 8 && linked != 0; ++tries) {
            const QString name = newFileName(m_target);
            linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encoded(name).constData(),
                              AT_SYMLINK_FOLLOW);
            if (linked == 0)
                m_temporary = name;
            else if (errno != EEXIST)
                break;
        }
        if (linked != 0) {
            const QString why = qt_error_string(errno);
            drop();
            return writeFailure(m_path, why);
        }
        m_unnamed = false;
    }
#endif
    m_synced = true;
    return std::nullopt;
#else
    if (!m_file)
        return writeFailure(m_path, QStringLiteral("its new bytes were not written"));
    return std::nullopt;
#endif
}

std::optional<Failure> PendingReplacement::commit()
{
    if (auto failure = sync())
        return failure;
#ifdef Q_OS_UNIX
    if (::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) != 0) {
        const QString why = qt_error_string(errno);
        drop();
        return writeFailure(m_path, why);
    }
    // A rename between two links to the same file does nothing: the new name goes then. Only
    // a second link can be that; a file written here is a file of its own.
    struct stat left, target;
    if (m_linked && ::lstat(encoded(m_temporary).constData(), &left) == 0
        && ::lstat(encoded(m_target).constData(), &target) == 0 && left.st_dev == target.st_dev
        && left.st_ino == target.st_ino)
        ::unlink(encoded(m_temporary).constData());
    m_temporary.clear();
    drop();
    return std::nullopt;
#else
    const std::unique_ptr<QSaveFile> file = std::move(m_file);
    if (!file->commit())
        return writeFailure(m_path, commitFailure(m_path, *file));
    return std::nullopt;
#endif
}

bool PendingReplacement::sameFileSystemAs(const PendingReplacement &other) const
{
#ifdef Q_OS_UNIX
    // One folder is one file system.
    const QString folder = QFileInfo(m_target).absolutePath();
    const QString otherFolder = QFileInfo(other.m_target).absolutePath();
    if (folder == otherFolder)
        return true;
    struct stat mine, theirs;
    return ::stat(encoded(folder).constData(), &mine) == 0
           && ::stat(encoded(otherFolder).constData(), &theirs) == 0
           && mine.st_dev == theirs.st_dev;
#else
    Q_UNUSED(other);
    return false;
#endif
}

std::optional<Failure> PendingReplacement::syncFolder()
{
#ifdef Q_OS_UNIX
    const int fd = ::open(encoded(QFileInfo(m_target).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return writeFailure(m_path, qt_error_string(errno));
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const QString why = qt_error_string(errno);
    ::close(fd);
    if (!synced)
        return writeFailure(
            m_path, QStringLiteral("its folder could not be put on the disk (%1)").arg(why));
#endif
    return std::nullopt;
}

void removeLeftNewFiles(const QString &path, PendingReplacement::Links links)
{
#ifdef Q_OS_UNIX
    removeLeftNewFilesOf(links == PendingReplacement::Links::WriteThrough ? followLinks(path)
                                                                          : path);
#else
    Q_UNUSED(path);
    Q_UNUSED(links);
#endif
}

std::optional<Failure> replaceFile(const QString &path, std::string_view bytes)
{
    PendingReplacement replacement(path);
    if (auto failure = replacement.write(bytes))
        return failure;
    return replacement.commit();
}

std::optional<Failure> replaceFileIfStill(const QString &path, const std::string *judged,
                                          std::string_view bytes, bool &changed)
{
    changed = false;
    PendingReplacement replacement(path);
    if (auto failure = replacement.write(bytes))
        return failure;
    if (auto failure = replacement.sync())
        return failure;
    const Comparison now = compareWith(path, judged);
    if (now.failure)
        return now.failure;
    // Looked at once more right before the rename: the same file, size and time of writing.
    if (!now.same || identityOf(path) != now.identity) {
        changed = true;
        return std::nullopt;
    }
    return replacement.commit();
}

std::optional<Failure> replaceFileIfUnchanged(const QString &path,
                                              const std::optional<FileIdentity> &before,
                                              std::string_view bytes, bool &changed)
{
    changed = false;
    PendingReplacement replacement(path);
    if (auto failure = replacement.write(bytes))
        return failure;
    if (auto failure = replacement.sync())
        return failure;
    if (identityOf(path) != before) {
        changed = true;
        return std::nullopt;
    }
    return replacement.commit();
}

} // namespace tamsel
