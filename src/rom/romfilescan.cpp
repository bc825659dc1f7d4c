#include "romfilescan.h"

#include "header.h"

#include "files/regularfile.h"

#include <memory>

namespace tamsel {

namespace {

RomFileScan scanFile(RegularFile &file, const QString &path)
{
    if (!file.isOpen())
        return {std::nullopt, romUnreadable(path, file.failure()->reason)};

    // Small enough to stay in the cache between the read and the scan.
    constexpr qint64 pieceSize = 256 * 1024;
    const std::unique_ptr<char[]> piece(new char[pieceSize]);
    RomScanner scanner;
    qint64 left = qint64(romScanLimit);
    while (left > 0) {
        const qint64 want = std::min(pieceSize, left);
        const qint64 got = file.read(piece.get(), want);
        if (got < 0)
            return {std::nullopt, romUnreadable(path, file.failure()->reason)};
        scanner.feed(std::string_view(piece.get(), std::size_t(got)));
        left -= got;
        if (got < want)
            break; // the end of the file
    }
    return {scanner.finish(), std::nullopt};
}

} // namespace

RomFileScan scanRomFile(const QString &path)
{
    RegularFile file(path);
    return scanFile(file, path);
}

RomFileScan scanRomFile(const QByteArray &encodedName, const QString &path)
{
    RegularFile file(encodedName.constData(), path);
    return scanFile(file, path);
}

} // namespace tamsel
