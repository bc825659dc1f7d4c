#pragma once

#include "files/failure.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tamsel {

class ZipitLibrary;

// The last four characters, turned to lower case, are ".zip".
bool hasZipEnding(const QString &path);

// A ROM archive's first entry, extracted into a private folder of its own. The folder, with
// everything in it, is removed when this value goes.
struct ExtractedEntry {
    QString archivePath; // the archive as the zipit library handed it back
    QString entryName;   // the entry's stored name, one character a byte
    QString file;        // the extracted ROM image, when there is no failure
    std::optional<Failure> failure;
    std::unique_ptr<QTemporaryDir> folder;
};

// Finds the first entry's name in the archive (the shortest run ending in ".gba" after the
// first local header), checks it with the path rule, and has zipit extract it. Every step
// that fails says why; nothing is extracted when a check fails.
ExtractedEntry extractFirstEntry(const QString &archivePath, ZipitLibrary &zipit);

} // namespace tamsel
