#include "header.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tamsel {

namespace {

// What a file too short for the two fields is, by how far it reaches.
QString tooShort(qint64 got)
{
    return got < titleLength
               ? QStringLiteral("it ends before the game code at offset 0xAC, so it is not a "
                                "Game Boy Advance ROM image")
               : QStringLiteral("it holds the title but not the whole game code at offset 0xAC, "
                                "so it is not a Game Boy Advance ROM image");
}

RomReadResult unreadable(const QString &path, const QString &why)
{
    return RomReadResult{std::nullopt, romUnreadable(path, why)};
}

} // namespace

Failure romUnreadable(const QString &path, const QString &reason)
{
    Failure failure;
    failure.what = QStringLiteral("Could not read the ROM image");
    failure.path = path;
    failure.reason = reason;
    return failure;
}

RomIdentity parseIdentity(std::string_view sixteenBytes)
{
    RomIdentity identity;
    identity.title = std::string(sixteenBytes.substr(0, titleLength));
    identity.code = std::string(sixteenBytes.substr(titleLength, codeLength));
    return identity;
}

RomReadResult readRomIdentity(const QString &path)
{
    RomReadResult result;
    char bytes[identityLength];
#ifdef Q_OS_UNIX
    // open, one pread of the two fields, close: the file is looked at only when that fails.
    // The name as QFile::encodeName gives it (UTF-8 here), on the stack when it fits.
    QStringEncoder toFileName(QStringEncoder::Utf8);
    char shortName[1024];
    QByteArray longName;
    const char *name = shortName;
    if (toFileName.requiredSpace(path.size()) < qsizetype(sizeof shortName)) {
        *toFileName.appendToBuffer(shortName, path) = '\0';
    } else {
        longName = QFile::encodeName(path);
        name = longName.constData();
    }
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        const QFileInfo info(path);
        if (!info.exists())
            return unreadable(path, reason::doesNotExist());
        if (info.isDir())
            return unreadable(path, reason::isFolder());
        return unreadable(path, qt_error_string(openError));
    }
    ssize_t got = -1;
    do {
        got = ::pread(fd, bytes, identityLength, titleOffset);
    } while (got < 0 && errno == EINTR);
    const int readError = errno;
    ::close(fd);
    if (got < 0)
        return unreadable(path,
                          readError == EISDIR ? reason::isFolder() : qt_error_string(readError));
#else
    const QFileInfo info(path);
    if (!info.exists())
        return unreadable(path, reason::doesNotExist());
    if (info.isDir())
        return unreadable(path, reason::isFolder());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return unreadable(path, file.errorString());
    qint64 got = -1;
    if (file.seek(titleOffset))
        got = file.read(bytes, identityLength);
    if (got < 0)
        return unreadable(path, file.errorString());
#endif
    if (got < identityLength)
        return unreadable(path, tooShort(qint64(got)));
    result.identity = parseIdentity(std::string_view(bytes, identityLength));
    return result;
}

} // namespace tamsel
