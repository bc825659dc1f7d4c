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

constexpr auto tooShort = "it ends before the game code at offset 0xAC, "
                          "so it is not a Game Boy Advance ROM image";

} // namespace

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
            result.failure = QStringLiteral("the file does not exist");
        else if (info.isDir())
            result.failure = QStringLiteral("it is a folder, not a file");
        else
            result.failure = qt_error_string(openError);
        return result;
    }
    ssize_t got = -1;
    do {
        got = ::pread(fd, bytes, identityLength, titleOffset);
    } while (got < 0 && errno == EINTR);
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        result.failure = readError == EISDIR ? QStringLiteral("it is a folder, not a file")
                                             : qt_error_string(readError);
        return result;
    }
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        result.failure = QStringLiteral("the file does not exist");
        return result;
    }
    if (info.isDir()) {
        result.failure = QStringLiteral("it is a folder, not a file");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.failure = file.errorString();
        return result;
    }
    qint64 got = -1;
    if (file.seek(titleOffset))
        got = file.read(bytes, identityLength);
    if (got < 0) {
        result.failure = file.errorString();
        return result;
    }
#endif
    if (got < identityLength) {
        result.failure = QString::fromLatin1(tooShort);
        return result;
    }
    result.identity = parseIdentity(std::string_view(bytes, identityLength));
    return result;
}

bool hasZipEnding(const QString &path)
{
    return path.right(4).toLower() == QLatin1String(".zip");
}

} // namespace tamsel
