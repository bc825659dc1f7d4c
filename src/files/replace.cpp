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
#include <climits>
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

Failure writeFailure(const FilePath &path, const QString &why)
{
    return Failure::of(QStringLiteral("Could not write"), path.text(), why);
}

#ifdef Q_OS_UNIX
// The folder a path's name is in, by its bytes: "." for a bare name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}
#endif

// The folder of `path` as a message names it: in full.
QString folderShown(const FilePath &path)
{
    return QDir::toNativeSeparators(QFileInfo(path.text()).absolutePath());
}

// The new file is made beside the old one, so the folder must be writable, not only the file.
// Gives the reason when the folder cannot be written although the file, if there, can;
// otherwise nothing, and the caller gives its own reason.
std::optional<QString> unwritableFolder(const FilePath &target)
{
#ifdef Q_OS_UNIX
    const QByteArray bytes = target.bytes();
    struct stat st;
    const bool exists = ::stat(bytes.constData(), &st) == 0;
    if (exists && ::access(bytes.constData(), W_OK) != 0)
        return std::nullopt;
    if (::access(folderOf(bytes).constData(), W_OK) == 0)
        return std::nullopt;
    const int folderError = errno;
    QString why = QStringLiteral("the folder %1 cannot be written (%2)")
                      .arg(folderShown(target), reason::ofErrno(folderError));
#else
    const QFileInfo info(target.text());
    const bool exists = info.exists();
    if ((exists && !info.isWritable()) || QFileInfo(info.absolutePath()).isWritable())
        return std::nullopt;
    QString why = QStringLiteral("the folder %1 cannot be written").arg(folderShown(target));
#endif
    if (exists)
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

// Where a name leads through symbolic links (a link to a file not there yet leads to where
// that file would be); the name itself where it is no link. `found` gets what is at the name
// returned (lstat), where there is something. By the bytes of the names, as the links hold them.
FilePath followLinks(const FilePath &path, std::optional<struct stat> &found)
{
    FilePath at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        found.reset();
        const QByteArray name = at.bytes();
        if (::lstat(name.constData(), &st) != 0)
            return at;
        found = st;
        if (!S_ISLNK(st.st_mode))
            return at;
        QByteArray to(PATH_MAX, '\0');
        const ssize_t length = ::readlink(name.constData(), to.data(), std::size_t(to.size()));
        if (length <= 0 || length >= to.size())
            return at;
        to.truncate(length);
        // A relative link leads from the folder it is in.
        if (!to.startsWith('/')) {
            const QByteArray folder = folderOf(name);
            to.prepend(folder.endsWith('/') ? folder : folder + '/');
        }
        at = FilePath::ofBytes(to);
    }
    return at;
}

FilePath followLinks(const FilePath &path)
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
void removeLeftNewFilesOf(const FilePath &target)
{
    const QByteArray path = target.bytes();
    QByteArray key = path;
    if (char here[PATH_MAX]; !path.startsWith('/') && ::getcwd(here, sizeof here))
        key = QByteArray(here) + '/' + path;
    static QMutex clearedLock;
    static QSet<QByteArray> cleared;
    {
        const QMutexLocker locker(&clearedLock);
        if (cleared.contains(key))
            return;
    }
    const QByteArray base = path.sliced(path.lastIndexOf('/') + 1);
    DIR *folder = ::opendir(folderOf(path).constData());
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

QByteArray newFileName(const FilePath &target)
{
    QByteArray name = target.bytes();
    name += QByteArrayView(newFileMark);
    name += QByteArray::number(QRandomGenerator::global()->generate(), 16)
                .rightJustified(markDigits, '0');
    name += QByteArrayView(newFileEnd);
    return name;
}

#endif

} // namespace

PendingReplacement::PendingReplacement(const FilePath &path, Links links)
    : m_path(path), m_target(path), m_links(links)
{
}

PendingReplacement::~PendingReplacement()
{
    drop();
}

void PendingReplacement::keepModeOf(const FilePath &original)
{
    m_modeFrom = original;
}

void PendingReplacement::drop()
{
#ifdef Q_OS_UNIX
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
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
    const FilePath &path = m_path;
    if (path.isEmpty())
        return writeFailure(path, QStringLiteral("no file name was given"));
    drop();
#ifdef Q_OS_UNIX
    // Where the name leads now, and what is there, looked at once for the checks below.
    if (m_links == Links::WriteThrough)
        m_target = followLinks(path, m_found);
    else if (struct stat st; ::lstat(m_target.bytes().constData(), &st) == 0)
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
#ifdef Q_OS_UNIX
    struct stat folder;
    const bool hasFolder = there
                           || (::stat(folderOf(m_target.bytes()).constData(), &folder) == 0
                               && S_ISDIR(folder.st_mode));
#else
    const bool hasFolder = there || QFileInfo(m_target.text()).absoluteDir().exists();
#endif
    if (!hasFolder)
        return writeFailure(
            path, QStringLiteral("the folder %1 does not exist").arg(folderShown(m_target)));
#ifdef Q_OS_UNIX
    // A file the user may not write is not replaced behind their back; a copy kept under its
    // own name is the program's, whatever mode it was given.
    if (there && m_links == Links::WriteThrough
        && ::access(m_target.bytes().constData(), W_OK) != 0)
        return writeFailure(
            path, QStringLiteral("the file is not writable (%1)").arg(qt_error_string(errno)));
    removeLeftNewFilesOf(m_target);
    return std::nullopt;
#else
    return std::nullopt;
#endif
}

bool PendingReplacement::linkFrom(const FilePath &original)
{
#ifdef Q_OS_UNIX
    if (prepare())
        return false;
    for (int tries = 0; tries < 8; ++tries) {
        const QByteArray name = newFileName(m_target);
        if (::linkat(AT_FDCWD, original.bytes().constData(), AT_FDCWD, name.constData(),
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
    const FilePath &path = m_path;
#ifdef Q_OS_UNIX
    // The file replaced was looked at a moment ago, by prepare() (a regular file is no link).
    struct stat from;
    bool keepMode = false;
    if (m_modeFrom.isEmpty() && m_found && S_ISREG(m_found->st_mode)) {
        from = *m_found;
        keepMode = true;
    } else {
        const FilePath &modeFrom = m_modeFrom.isEmpty() ? m_target : m_modeFrom;
        keepMode = ::stat(modeFrom.bytes().constData(), &from) == 0 && S_ISREG(from.st_mode);
    }
#ifdef Q_OS_LINUX
    // Without a name until it is on the disk, so that a run killed before then leaves nothing.
    // (It is named through /proc, where that is there.)
    if (namesThroughProc())
        m_fd = ::open(folderOf(m_target.bytes()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                      keepMode ? 0600 : 0666);
    m_unnamed = m_fd >= 0;
#endif
    for (int tries = 0; tries < 8 && m_fd < 0; ++tries) {
        const QByteArray name = newFileName(m_target);
        // A new file only: never through a link or over a file of that name. Private until
        // it has the old file's mode; a file that had none gets what the umask leaves.
        m_fd = ::open(name.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                      keepMode ? 0600 : 0666);
        if (m_fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const QString why = qt_error_string(errno);
        return writeFailure(path, unwritableFolder(m_target).value_or(why));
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
    auto file = std::make_unique<QSaveFile>(m_target.text());
    // Unbuffered, so a failed write (a full disk) is seen here.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return writeFailure(path, unwritableFolder(m_target).value_or(file->errorString()));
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
            const QByteArray name = newFileName(m_target);
            linked =
                ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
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
    const QByteArray target = m_target.bytes();
    if (::rename(m_temporary.constData(), target.constData()) != 0) {
        const QString why = qt_error_string(errno);
        drop();
        return writeFailure(m_path, why);
    }
    // A rename between two links to the same file does nothing: the new name goes then. Only
    // a second link can be that; a file written here is a file of its own.
    struct stat left, there;
    if (m_linked && ::lstat(m_temporary.constData(), &left) == 0
        && ::lstat(target.constData(), &there) == 0 && left.st_dev == there.st_dev
        && left.st_ino == there.st_ino)
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    drop();
    return std::nullopt;
#else
    const std::unique_ptr<QSaveFile> file = std::move(m_file);
    if (!file->commit())
        return writeFailure(m_path, commitFailure(m_path.text(), *file));
    return std::nullopt;
#endif
}

bool PendingReplacement::sameFileSystemAs(const PendingReplacement &other) const
{
#ifdef Q_OS_UNIX
    // One folder is one file system.
    const QByteArray folder = folderOf(m_target.bytes());
    const QByteArray otherFolder = folderOf(other.m_target.bytes());
    if (folder == otherFolder)
        return true;
    struct stat mine, theirs;
    return ::stat(folder.constData(), &mine) == 0 && ::stat(otherFolder.constData(), &theirs) == 0
           && mine.st_dev == theirs.st_dev;
#else
    Q_UNUSED(other);
    return false;
#endif
}

std::optional<Failure> PendingReplacement::syncFolder()
{
#ifdef Q_OS_UNIX
    const int fd =
        ::open(folderOf(m_target.bytes()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

void removeLeftNewFiles(const FilePath &path, PendingReplacement::Links links)
{
#ifdef Q_OS_UNIX
    removeLeftNewFilesOf(links == PendingReplacement::Links::WriteThrough ? followLinks(path)
                                                                          : path);
#else
    Q_UNUSED(path);
    Q_UNUSED(links);
#endif
}

std::optional<Failure> replaceFile(const FilePath &path, std::string_view bytes)
{
    PendingReplacement replacement(path);
    if (auto failure = replacement.write(bytes))
        return failure;
    return replacement.commit();
}

std::optional<Failure> replaceFileIfStill(const FilePath &path, const std::string *judged,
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

std::optional<Failure> replaceFileIfUnchanged(const FilePath &path,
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
