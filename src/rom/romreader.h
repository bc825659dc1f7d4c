#pragma once

#include "files/failure.h"
#include "files/filepath.h"
#include "files/readbuffer.h"
#include "header.h"
#include "romscan.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace tamsel {

class ZipitLibrary;

// One ROM image read whole: its identity and its scan, or why not.
struct RomRead {
    std::optional<RomIdentity> identity;
    std::optional<RomScan> scan;
    std::optional<Failure> failure; // why it could not be read, when there is no scan
    bool stopped = false;           // the reader was asked to stop before the end
};

// Reads ROM images and archives one after another, each once: a plain image through RomFile,
// an archive's first entry (as File > Open takes it) inflated into memory and scanned as it
// comes. Nothing is written to disk. Each reader keeps its own buffers, so several may read
// at once on separate threads.
class RomReader {
public:
    // `zipit`: loaded already, and shared by every reader; null when it could not be loaded,
    // and then `zipitFailure` says why for every archive. `stop`, when given and set, ends a
    // read between two 256 KiB pieces, so a reader on a large image stops at once.
    RomReader(ZipitLibrary *zipit, QString zipitFailure, const std::atomic<bool> *stop = nullptr);

    // A name ending in ".zip" is an archive.
    RomRead read(const FilePath &path);

private:
    RomRead readImage(const FilePath &path);
    RomRead readArchive(const FilePath &path);

    ZipitLibrary *m_zipit;
    QString m_zipitFailure;
    const std::atomic<bool> *m_stop;
    std::optional<ReadBuffer> m_piece; // the room a plain image is read into
    std::unique_ptr<char[]> m_entry;   // room for the largest entry zipit inflates
};

} // namespace tamsel
