#include "header.h"

#include <QFile>
#include <QFileInfo>

namespace tamsel {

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
    char bytes[identityLength];
    qint64 got = -1;
    if (file.seek(titleOffset))
        got = file.read(bytes, identityLength);
    if (got < 0) {
        result.failure = file.errorString();
        return result;
    }
    if (got < identityLength) {
        result.failure = QStringLiteral("it ends before the game code at offset 0xAC, "
                                        "so it is not a Game Boy Advance ROM image");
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
