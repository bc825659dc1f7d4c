#include "header.h"

#include "romfile.h"

namespace tamsel {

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

RomReadResult readRomIdentity(const FilePath &path)
{
    return RomFile(path).readIdentity();
}

} // namespace tamsel
