/*
 * Splits the bytes read from 0xA0 into title, code and fixed byte, and words the reasons for
 * turning an image down. An image too short for the code and one with a wrong fixed byte are
 * judged separately, because the identity can be parsed before the fixed byte is reached.
 */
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

RomIdentity parseIdentity(std::string_view bytesAtTitle)
{
    RomIdentity identity;
    identity.title = std::string(bytesAtTitle.substr(0, titleLength));
    // With fewer than 12 bytes this substr throws, so callers check the length first, as
    // RomFile::readIdentity does.
    identity.code = std::string(bytesAtTitle.substr(titleLength, codeLength));
    // 0xB2 - 0xA0 is 18, so the fixed byte needs at least 19 bytes; with 16 to 18 it stays empty.
    constexpr std::size_t fixedAt = std::size_t(fixedByteOffset - titleOffset);
    if (bytesAtTitle.size() > fixedAt)
        identity.fixedByte = static_cast<unsigned char>(bytesAtTitle[fixedAt]);
    return identity;
}

std::optional<QString> notARomImage(const RomIdentity &identity)
{
    if (!identity.fixedByte || *identity.fixedByte == fixedByteValue)
        return std::nullopt;
    // Padded to two digits, so a byte of 5 is shown as 0x05.
    const QString hex =
        QString::number(*identity.fixedByte, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    return QStringLiteral("not a ROM image: the header's fixed byte at 0xB2 is 0x%1, where every "
                          "Game Boy Advance ROM has 0x96")
        .arg(hex);
}

RomReadResult readRomIdentity(const FilePath &path)
{
    return RomFile(path).readIdentity();
}

} // namespace tamsel
