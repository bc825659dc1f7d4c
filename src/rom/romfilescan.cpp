#include "romfilescan.h"

#include "header.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace tamsel {

RomFileScan scanRomFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {std::nullopt, romUnreadable(path, reason::doesNotExist())};
    if (info.isDir())
        return {std::nullopt, romUnreadable(path, reason::isFolder())};
    if (!info.isFile())
        return {std::nullopt, romUnreadable(path, QStringLiteral("it is not a regular file"))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {std::nullopt, romUnreadable(path, file.errorString())};

    // Small enough to stay in the cache between the read and the scan.
    constexpr qint64 pieceSize = 256 * 1024;
    const std::unique_ptr<char[]> piece(new char[pieceSize]);
    RomScanner scanner;
    qint64 left = qint64(romScanLimit);
    while (left > 0) {
        const qint64 got = file.read(piece.get(), std::min(pieceSize, left));
        if (got < 0)
            return {std::nullopt, romUnreadable(path, file.errorString())};
        if (got == 0)
            break;
        scanner.feed(std::string_view(piece.get(), std::size_t(got)));
        left -= got;
    }
    return {scanner.finish(), std::nullopt};
}

} // namespace tamsel
