/*
 * Scans a ROM image in pieces, so memory use does not grow with the file. Both scanRomFile
 * overloads open the file in their own way and share scanFile, which feeds a RomScanner through
 * readRomPieces and returns either the finished scan or a failure.
 */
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

    const std::unique_ptr<char[]> piece(new char[romPieceSize]);
    RomScanner scanner;
    if (!readRomPieces(file, piece.get(), [&](std::string_view bytes) { scanner.feed(bytes); }))
        return {std::nullopt, romUnreadable(path, file.failure()->reason)};
    return {scanner.finish(), std::nullopt};
}

} // namespace

// The view given to take is good only during that call, as the next read overwrites the buffer.
bool readRomPieces(RegularFile &file, char *piece,
                   const std::function<void(std::string_view piece)> &take)
{
    qint64 left = qint64(romScanLimit);
    while (left > 0) {
        const qint64 want = std::min(romPieceSize, left);
        const qint64 got = file.read(piece, want);
        if (got < 0)
            return false;
        take(std::string_view(piece, std::size_t(got)));
        left -= got;
        // An empty file still calls take once, with an empty view, before stopping here.
        if (got < want)
            break; // the end of the file
    }
    return true;
}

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
