#include "header.h"

#include "files/regularfile.h"

namespace tamsel {

namespace {

RomReadResult unreadable(const QString &path, const QString &why)
{
    return RomReadResult{std::nullopt, romUnreadable(path, why)};
}

} // namespace

QString romTooShort(qint64 bytesAtTitle)
{
    return bytesAtTitle < titleLength
               ? QStringLiteral("it ends before the game code at offset 0xAC, so it is not a "
                                "Game Boy Advance ROM image")
               : QStringLiteral("it holds the title but not the whole game code at offset 0xAC, "
                                "so it is not a Game Boy Advance ROM image");
}

Failure romUnreadable(const QString &path, const QString &reason)
{
    return Failure::of(QStringLiteral("Could not read the ROM image"), path, reason);
}

RomIdentity parseIdentity(std::string_view sixteenBytes)
{
    RomIdentity identity;
    identity.title = std::string(sixteenBytes.substr(0, titleLength));
    identity.code = std::string(sixteenBytes.substr(titleLength, codeLength));
    return identity;
}

namespace {

// One pread of the two fields from the opened file, checked to be a regular one.
RomReadResult readIdentity(RegularFile &file, const QString &path)
{
    if (!file.isOpen())
        return unreadable(path, file.failure()->reason);
    char bytes[identityLength];
    const qint64 got = file.readAt(bytes, identityLength, titleOffset);
    if (got < 0)
        return unreadable(path, file.failure()->reason);
    if (got < identityLength)
        return unreadable(path, romTooShort(got));
    RomReadResult result;
    result.identity = parseIdentity(std::string_view(bytes, identityLength));
    return result;
}

} // namespace

RomReadResult readRomIdentity(const QString &path)
{
    RegularFile file(path);
    return readIdentity(file, path);
}

RomReadResult readRomIdentity(const QByteArray &encodedName, const QString &path)
{
    RegularFile file(encodedName.constData(), path);
    return readIdentity(file, path);
}

} // namespace tamsel
