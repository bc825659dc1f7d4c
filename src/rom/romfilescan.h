#pragma once

#include "files/failure.h"
#include "romscan.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tamsel {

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
