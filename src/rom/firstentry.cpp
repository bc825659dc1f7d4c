/*
 * Gets the first entry of a ROM archive out into a temporary folder. The name is read from the
 * archive's bytes and checked before zipit is loaded or a folder made, and the name zipit hands
 * back is checked again after the extraction. Failures travel inside the returned structs. The
 * result owns the folder, so the extracted file lasts only as long as the ExtractedEntry that
 * names it.
 */
#include "firstentry.h"

#include "archive.h"
#include "files/bytetext.h"
#include "files/regularfile.h"
#include "zipitlibrary.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace tamsel {

namespace {

// Removes a file or an empty folder by the bytes of its name, whatever their encoding.
void removeByName(const QByteArray &name)
{
    // With an error code a failed removal does not throw, which matters because the destructor
    // calls this. A folder that still holds something is left alone.
    std::error_code ignored;
#ifdef _WIN32
    std::filesystem::remove(std::filesystem::path(wideFileName(name.constData())), ignored);
#else
    std::filesystem::remove(std::filesystem::path(name.toStdString()), ignored);
#endif
}

Failure archiveFailure(const QString &path, const QString &why,
                       const QString &what = QStringLiteral("Could not open the archive"))
{
    return Failure::of(what, path, why);
}

// The first entry's name, read from the first local header.
std::optional<std::string> readEntryName(RegularFile &archive, const QString &archivePath,
                                         std::optional<Failure> &failure)
{
    std::string head(std::size_t(maxEntryNameLength), '\0');
    // An archive that could not be opened takes the same path as a failed read, so both report the
    // reason the file object holds.
    const qint64 got =
        archive.isOpen() ? archive.readAt(head.data(), maxEntryNameLength, entryNameOffset) : -1;
    if (got < 0) {
        failure = archiveFailure(archivePath, archive.failure()->reason,
                                 QStringLiteral("Could not read the archive"));
        return std::nullopt;
    }
    // Cuts off the unread rest of the buffer when the archive ends early, so the search sees only
    // bytes that were read.
    head.resize(std::size_t(got));
    std::optional<std::string> name = findEntryName(head);
    if (!name)
        failure = archiveFailure(
            archivePath,
            QStringLiteral("its first entry is not a Game Boy Advance ROM image (.gba)"));
    return name;
}

// The first entry's name, checked with the path rule.
FirstEntryName entryNameIn(RegularFile &archive, const QString &archivePath)
{
    FirstEntryName entry;
    entry.name = readEntryName(archive, archivePath, entry.failure);
    // Without a name the failure is already set. A name that breaks the path rule stays in the
    // result beside its failure, so the caller can still show it.
    if (!entry.name || entryNameAllowed(*entry.name))
        return entry;
    entry.failure = archiveFailure(
        archivePath,
        entry.name->find('\0') != std::string::npos
            ? QStringLiteral("the name of its first entry holds a zero byte, so it cannot "
                             "be handed to the zipit library whole")
            : QStringLiteral("the name of its first entry, \"%1\", would lead outside the "
                             "extraction folder")
                  .arg(bytesAsText(*entry.name)));
    entry.failure->outcome = QStringLiteral("Nothing was extracted.");
    return entry;
}

} // namespace

// m_path is built from m_dir, so m_dir has to stay declared before it in the class.
ExtractionFolder::ExtractionFolder()
    : m_path(encodeFileName(QDir::toNativeSeparators(m_dir.path() + QLatin1Char('/'))))
{
}

ExtractionFolder::~ExtractionFolder()
{
    // The body runs before m_dir is destroyed, so these removals come ahead of Qt's own. Without a
    // valid folder m_path would be no more than a separator, and the removals would start from the
    // root.
    if (m_entry.isEmpty() || !m_dir.isValid())
        return;
    // The entry, then each folder of its name, deepest first, by their stored bytes. What is
    // left after that has names Qt can spell, and goes with the temporary folder.
    removeByName(m_path + m_entry);
    // For "a/b/c.gba" this removes "a/b" and then "a". Both separators count, and a separator at
    // position 0 is passed over because it has no folder name before it.
    for (qsizetype end = m_entry.size() - 1; end > 0; --end) {
        if (m_entry[end] == '/' || m_entry[end] == '\\')
            removeByName(m_path + m_entry.left(end));
    }
}

// Has to be called before the extraction: the destructor removes only the name remembered here,
// which then also covers a file left by an extraction that failed.
QByteArray ExtractionFolder::take(const QByteArray &entryName)
{
    m_entry = entryName;
    return m_path + m_entry;
}

FirstEntryName firstEntryName(const FilePath &archive)
{
    RegularFile file(archive);
    return entryNameIn(file, archive.text());
}

ExtractedEntry extractFirstEntry(const FilePath &archive, ZipitLibrary &zipit)
{
    const QString &archivePath = archive.text();
    ExtractedEntry entry;
    entry.archivePath = archivePath;
    // Moves entry out, together with any folder it owns, so each use has to return at once.
    auto refuse = [&](const QString &why) {
        entry.failure = archiveFailure(archivePath, why);
        return std::move(entry);
    };

    FirstEntryName first = firstEntryName(archive);
    if (first.name)
        entry.entryName = bytesAsText(*first.name);
    if (first.failure) {
        entry.failure = std::move(first.failure);
        return entry;
    }
    const std::optional<std::string> &name = first.name;
    // The entry's name goes to zipit as the archive stores it, in whatever encoding that is.
    const QByteArray encodedArchive = archive.bytes();
    // Both directions are compared because either can lose something: bytes may decode to a
    // different text, and a text may encode to different bytes.
    if (decodeFileName(encodedArchive) != archivePath
        || encodeFileName(archivePath) != encodedArchive)
        return refuse(QStringLiteral("its name cannot be handed to the zipit library unchanged"));
    if (!zipit.load())
        return refuse(zipit.errorString());

    entry.folder = std::make_unique<ExtractionFolder>();
    if (!entry.folder->isValid())
        return refuse(QStringLiteral("no temporary folder could be made: %1")
                          .arg(entry.folder->errorString()));

    // Both names are read back from these buffers after the call, so zipit gets copies and the
    // originals stay as they were for comparison and messages.
    QByteArray archiveBuffer = encodedArchive;
    QByteArray entryBuffer(name->data(), qsizetype(name->size()));
    const QByteArray file = entry.folder->take(entryBuffer);
    const int result = zipit.extractFile(archiveBuffer, entryBuffer, entry.folder->path());
    entry.archivePath = decodeFileName(archiveBuffer);

    const std::string extractedName = entryBuffer.toStdString();
    entry.entryName = bytesAsText(extractedName);
    // Checked before the result code, so a name leading outside the folder is reported even when
    // zipit also returned an error.
    if (!entryNameAllowed(extractedName))
        return refuse(QStringLiteral("the library gave back the entry name \"%1\", which leads "
                                     "outside the extraction folder")
                          .arg(entry.entryName));
    if (result != 0) {
        entry.failure = archiveFailure(
            archivePath, ZipitLibrary::describeResult(result),
            QStringLiteral("Could not extract \"%1\" from the archive").arg(entry.entryName));
        return entry;
    }
    // Set only on success, from the path that take formed with the stored name, not from the name
    // handed back.
    entry.file = file;
    return entry;
}

} // namespace tamsel
