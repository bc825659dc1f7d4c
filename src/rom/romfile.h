#pragma once

#include "files/failure.h"
#include "files/filepath.h"
#include "files/regularfile.h"
#include "header.h"
#include "romscan.h"

#include <atomic>
#include <optional>
#include <string_view>

namespace tamsel {

// Small enough to stay in the cache between the read and the scan.
inline constexpr qint64 romPieceSize = 256 * 1024;

struct RomFileScan {
    std::optional<RomScan> scan;
    std::optional<Failure> failure; // why the file could not be read, when scan is empty
    bool stopped = false;           // asked to stop before the end: neither scan nor failure
};

// A ROM image file, read in two steps from the one open file: first its identity, the title,
// code and fixed byte in one read, which the caller may show and look up while the file stays
// open; then its scan, the first 32 MiB (romScanLimit) read from the start a piece at a time,
// each piece scanned while it is fresh in the cache. Only a regular file is read; it is closed
// when this goes.
//
// File > Open reads an image as
//     RomFile rom(path);
//     const RomReadResult identity = rom.readIdentity(); // show it, look the game up
//     const RomFileScan scan = rom.scan();
// and an archive the same way once its first entry is extracted:
//     const ExtractedEntry entry = extractFirstEntry(path, zipit); // removed when it goes
//     RomFile rom(entry.image());
// The folder check reads an image the same way and inflates an archive's entry in memory
// instead (RomReader).
class RomFile {
public:
    explicit RomFile(const FilePath &path);

    // The title and the code, or why they cannot be read: the file cannot be opened or read,
    // or it ends before the code.
    RomReadResult readIdentity();
    // The scan, or why the file cannot be read. Once per file: it reads on from where the
    // last read ended, the start of the file after readIdentity.
    RomFileScan scan();
    // The same, read into `piece` (romPieceSize bytes), for a caller that reads many files;
    // `stop`, when given and set, ends the reading after the piece being read.
    RomFileScan scan(char *piece, const std::atomic<bool> *stop = nullptr);

    // The file as messages name it.
    const QString &path() const { return m_path; }

private:
    QString m_path;
    RegularFile m_file;
};

// RomFile(path).scan(): only a piece is held in memory.
RomFileScan scanRomFile(const FilePath &path);

} // namespace tamsel
