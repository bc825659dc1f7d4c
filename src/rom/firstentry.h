#pragma once

#include "files/failure.h"
#include "files/fileendings.h"
#include "files/filepath.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

namespace tamsel {

class ZipitLibrary;

// A private folder for one extraction, removed with everything in it when this goes. An
// entry's name is kept as the bytes the archive stores, which need not be valid in the
// file-name encoding that Qt's paths need; so the entry, and the folders its name makes, are
// removed by those bytes first.
class ExtractionFolder {
public:
    ExtractionFolder();
    ~ExtractionFolder();
    ExtractionFolder(const ExtractionFolder &) = delete;
    ExtractionFolder &operator=(const ExtractionFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString errorString() const { return m_dir.errorString(); }
    // The folder in the file-name encoding, ending in a separator.
    const QByteArray &path() const { return m_path; }
    // Where the entry of this stored name goes, and is removed from.
    QByteArray take(const QByteArray &entryName);

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
    QByteArray m_entry;
};

// A ROM archive's first entry, extracted into a private folder of its own.
struct ExtractedEntry {
    QString archivePath; // the archive as the zipit library handed it back
    QString entryName;   // the entry's stored name, one character per byte
    QByteArray file;     // the extracted ROM image in the file-name encoding, when no failure
    std::optional<Failure> failure;
    std::unique_ptr<ExtractionFolder> folder;

    // The extracted image, named in messages by the archive.
    FilePath image() const { return FilePath(file, archivePath); }
};

// The name of the archive's first entry as File > Open takes it: the shortest run ending in
// ".gba" after the first local header, checked with the path rule. The archive is opened only
// when it is a regular file.
struct FirstEntryName {
    std::optional<std::string> name; // as stored, when there is no failure
    std::optional<Failure> failure;
};
FirstEntryName firstEntryName(const FilePath &archive);

// Finds the first entry's name in the archive (the shortest run ending in ".gba" after the
// first local header), checks it with the path rule, and has zipit extract it. Every step
// that fails says why; nothing is extracted when a check fails.
// An archive whose name's bytes have no text that gives them back is refused: zipit hands its
// name back as text.
ExtractedEntry extractFirstEntry(const FilePath &archive, ZipitLibrary &zipit);

} // namespace tamsel
