#pragma once

#include "files/failure.h"
#include "romscan.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace tamsel {

class RegularFile;

// Small enough to stay in the cache between the read and the scan.
inline constexpr qint64 romPieceSize = 256 * 1024;

// Reads an open file's first 32 MiB (romScanLimit) into `piece`, romPieceSize bytes at a time,
// and hands each piece on to `take` while it is fresh in the cache. False on a read error,
// which the file's failure() then describes.
bool readRomPieces(RegularFile &file, char *piece,
                   const std::function<void(std::string_view piece)> &take);

struct RomFileScan {
    std::optional<RomScan> scan;
    std::optional<Failure> failure; // why the file could not be read, when scan is empty
};

// Scans a ROM image file: its first 32 MiB read once, a piece at a time, each piece scanned
// while it is fresh in the cache; only a piece is held in memory. Only a regular file is read.
RomFileScan scanRomFile(const QString &path);
// The same for a file named in the file-name encoding; `path` names it in messages.
RomFileScan scanRomFile(const QByteArray &encodedName, const QString &path);

} // namespace tamsel
