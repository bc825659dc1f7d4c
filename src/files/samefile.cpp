#include "samefile.h"

#include "errors.h"
#include "filepath.h"
#include "readbuffer.h"
#include "regularfile.h"

#include <QFile>

#include <cstring>
#include <sys/stat.h>

namespace tamsel {

namespace {

#ifdef Q_OS_WIN
FileIdentity identityFrom(const struct _stat64 &st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
            std::int64_t(st.st_mtime), 0};
}
#else
FileIdentity identityFrom(const struct stat &st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec)};
}
#endif

std::optional<FileIdentity> identityOfDescriptor(int fd)
{
#ifdef Q_OS_WIN
    struct _stat64 st;
    if (::_fstat64(fd, &st) != 0)
        return std::nullopt;
#else
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
#endif
    return identityFrom(st);
}

} // namespace

std::optional<FileIdentity> identityOf(const QString &path)
{
#ifdef Q_OS_WIN
    struct _stat64 st;
    if (::_wstat64(wideFileName(path).c_str(), &st) != 0)
        return std::nullopt;
#else
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
#endif
    return identityFrom(st);
}

Comparison compareWith(const QString &path, const std::string *bytes)
{
    RegularFile file(path);
    if (!file.isOpen()) {
        if (file.failure()->number == error::fileNotFound)
            return {!bytes, std::nullopt, std::nullopt};
        return {false, std::nullopt, file.failure()};
    }
    const std::optional<FileIdentity> before = identityOfDescriptor(file.descriptor());
    if (!bytes || !before || before->size != qint64(bytes->size()))
        return {false, before, std::nullopt};
    const ReadBuffer piece(filePieceSize);
    std::size_t at = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), qint64(piece.size()));
        if (n < 0)
            return {false, before, file.failure()};
        if (n == 0)
            break;
        if (at + std::size_t(n) > bytes->size()
            || std::memcmp(piece.data(), bytes->data() + at, std::size_t(n)) != 0)
            return {false, before, std::nullopt};
        at += std::size_t(n);
        if (n < qint64(piece.size()))
            break; // read() gives fewer bytes than asked only at the end
    }
    // Written meanwhile: what was read may be half of one state and half of another.
    const bool steady = identityOfDescriptor(file.descriptor()) == before;
    return {at == bytes->size() && steady, before, std::nullopt};
}

} // namespace tamsel
