#include "regularfile.h"

#include "errors.h"

#include <QFile>
#include <QStringEncoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tamsel {

namespace {

#ifdef Q_OS_WIN
using Stat = struct _stat64;
// Names are UTF-8 here, and opened by their wide form.
int statName(const char *encodedName, Stat *st)
{
    return ::_wstat64(wideFileName(encodedName).c_str(), st);
}
int statDescriptor(int fd, Stat *st)
{
    return ::_fstat64(fd, st);
}
bool isRegular(const Stat &st)
{
    return (st.st_mode & _S_IFMT) == _S_IFREG;
}
#else
using Stat = struct stat;
int statName(const char *encodedName, Stat *st)
{
    return ::stat(encodedName, st);
}
int statDescriptor(int fd, Stat *st)
{
    return ::fstat(fd, st);
}
bool isRegular(const Stat &st)
{
    return S_ISREG(st.st_mode);
}
#endif

// What a file that is not a regular one is, in the words of a reason.
QString whatItIs(const Stat &st)
{
#ifdef Q_OS_WIN
    switch (st.st_mode & _S_IFMT) {
    case _S_IFDIR:
        return reason::isFolder();
    case _S_IFCHR:
        return QStringLiteral("it is a device, not a file");
    case _S_IFIFO:
        return QStringLiteral("it is a pipe, not a file");
    default:
        return QStringLiteral("it is not a regular file");
    }
#else
    if (S_ISDIR(st.st_mode))
        return reason::isFolder();
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a pipe, not a file");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a regular file");
#endif
}

// Reads with `once(to, n, done)` until `count` bytes are there or the end is met; -1, with
// errno set, on an error.
template <typename ReadOnce> qint64 readFully(char *into, qint64 count, ReadOnce once)
{
    qint64 got = 0;
    while (got < count) {
        const qint64 n = once(into + got, count - got, got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

Failure readFailure(const QString &path, int number, const QString &why)
{
    return Failure::of(QStringLiteral("Could not read"), path, why, number);
}

} // namespace

RegularFile::RegularFile(const FilePath &path) : m_path(path.text())
{
    if (const QByteArray *bytes = path.givenBytes()) {
        open(bytes->constData());
        return;
    }
#ifdef Q_OS_WIN
    open(encodeFileName(m_path).constData());
#else
    // The name as QFile::encodeName gives it (UTF-8 here), built on the stack when it fits,
    // since reading a ROM's identity costs little more than this open.
    QStringEncoder toFileName(QStringEncoder::Utf8);
    char shortName[1024];
    if (toFileName.requiredSpace(m_path.size()) < qsizetype(sizeof shortName)) {
        *toFileName.appendToBuffer(shortName, m_path) = '\0';
        open(shortName);
    } else {
        open(encodeFileName(m_path).constData());
    }
#endif
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RegularFile::open(const char *encodedName)
{
#ifdef Q_OS_WIN
    m_fd = ::_wopen(wideFileName(encodedName).c_str(), _O_RDONLY | _O_BINARY);
    if (m_fd < 0) {
        // A folder cannot be opened here at all (EACCES): say what it is.
        fail(errno);
        Stat st;
        if (statName(encodedName, &st) == 0 && !isRegular(st))
            m_failure = readFailure(m_path, error::pathFileAccess, whatItIs(st));
        return;
    }
#else
    // Without blocking: opening a pipe would otherwise wait for a writer.
    do {
        m_fd = ::open(encodedName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
#endif
    if (m_fd < 0) {
        fail(errno);
        // A socket cannot be opened at all (ENXIO); say what it is, as for the others.
        Stat st;
        if (m_failure->number == error::pathFileAccess && statName(encodedName, &st) == 0
            && !isRegular(st))
            m_failure->reason = whatItIs(st);
        return;
    }
    Stat st;
    if (statDescriptor(m_fd, &st) != 0) {
        fail(errno);
        return;
    }
    if (!isRegular(st)) {
        m_failure = readFailure(m_path, error::pathFileAccess, whatItIs(st));
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_size = qint64(st.st_size);
#ifndef Q_OS_WIN
    // Reads block again, as for any file. Of the status flags only O_NONBLOCK was set.
    if (::fcntl(m_fd, F_SETFL, 0) != 0)
        fail(errno);
#endif
}

void RegularFile::fail(int systemError)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        m_failure = readFailure(m_path, error::fileNotFound, reason::doesNotExist());
        return;
    case EACCES:
    case EPERM:
        m_failure = readFailure(m_path, error::permissionDenied, reason::ofErrno(systemError));
        return;
    default:
        m_failure = readFailure(m_path, error::pathFileAccess, reason::ofErrno(systemError));
        return;
    }
}

qint64 RegularFile::read(char *into, qint64 count)
{
    const qint64 got = readFully(into, count, [this](char *to, qint64 n, qint64) {
#ifdef Q_OS_WIN
        return qint64(::_read(m_fd, to, unsigned(qMin<qint64>(n, 1 << 30))));
#else
        return qint64(::read(m_fd, to, std::size_t(n)));
#endif
    });
    if (got < 0)
        fail(errno);
    return got;
}

#ifdef Q_OS_WIN
// There is no positioned read on a descriptor here (ReadFile at an offset moves the file
// pointer too), so the position is put back: a read at an offset leaves read() where it was.
qint64 RegularFile::readAt(char *into, qint64 count, qint64 offset)
{
    const qint64 position = ::_telli64(m_fd);
    if (position < 0 || ::_lseeki64(m_fd, offset, SEEK_SET) < 0) {
        fail(errno);
        return -1;
    }
    const qint64 got = read(into, count);
    if (got >= 0 && ::_lseeki64(m_fd, position, SEEK_SET) < 0) {
        fail(errno);
        return -1;
    }
    return got;
}
#else
qint64 RegularFile::readAt(char *into, qint64 count, qint64 offset)
{
    const qint64 got = readFully(into, count, [this, offset](char *to, qint64 n, qint64 done) {
        return qint64(::pread(m_fd, to, std::size_t(n), off_t(offset + done)));
    });
    if (got < 0)
        fail(errno);
    return got;
}
#endif

std::optional<QString> notARegularFile(const FilePath &path)
{
    Stat st;
    if (statName(path.bytes().constData(), &st) != 0 || isRegular(st))
        return std::nullopt;
    return whatItIs(st);
}

} // namespace tamsel
