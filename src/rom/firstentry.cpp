#include "firstentry.h"

#include "archive.h"
#include "files/regularfile.h"
#include "zipitlibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tamsel {

namespace {

QString fromBytes(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

Failure archiveFailure(const QString &path, const QString &why,
                       const QString &what = QStringLiteral("Could not open the archive"))
{
    Failure failure;
    failure.what = what;
    failure.path = path;
    failure.reason = why;
    return failure;
}

// The first entry's name, read from the first local header.
std::optional<std::string> readEntryName(const QString &archivePath,
                                         std::optional<Failure> &failure)
{
    RegularFile archive(archivePath);
    std::string head(std::size_t(maxEntryNameLength), '\0');
    const qint64 got =
        archive.isOpen() ? archive.readAt(head.data(), maxEntryNameLength, entryNameOffset) : -1;
    if (got < 0) {
        failure = archiveFailure(archivePath, archive.failure()->reason,
                                 QStringLiteral("Could not read the archive"));
        return std::nullopt;
    }
    head.resize(std::size_t(got));
    std::optional<std::string> name = findEntryName(head);
    if (!name)
        failure = archiveFailure(
            archivePath,
            QStringLiteral("its first entry is not a Game Boy Advance ROM image (.gba)"));
    return name;
}

} // namespace

bool hasZipEnding(const QString &path)
{
    return path.right(4).toLower() == QLatin1String(".zip");
}

ExtractedEntry extractFirstEntry(const QString &archivePath, ZipitLibrary &zipit)
{
    ExtractedEntry entry;
    entry.archivePath = archivePath;
    auto refuse = [&](const QString &why) {
        entry.failure = archiveFailure(archivePath, why);
        return std::move(entry);
    };

    const std::optional<std::string> name = readEntryName(archivePath, entry.failure);
    if (!name)
        return entry;
    entry.entryName = fromBytes(*name);
    if (!entryNameAllowed(*name)) {
        entry.failure = archiveFailure(
            archivePath,
            name->find('\0') != std::string::npos
                ? QStringLiteral("the name of its first entry holds a zero byte, so it cannot "
                                 "be handed to the zipit library whole")
                : QStringLiteral("the name of its first entry, \"%1\", would lead outside the "
                                 "extraction folder")
                      .arg(entry.entryName));
        entry.failure->outcome = QStringLiteral("Nothing was extracted.");
        return entry;
    }
    const QByteArray encodedArchive = QFile::encodeName(archivePath);
    const QByteArray entryBytes(name->data(), qsizetype(name->size()));
    if (QFile::decodeName(encodedArchive) != archivePath
        || QFile::encodeName(QFile::decodeName(entryBytes)) != entryBytes)
        return refuse(QStringLiteral("its name or the name of its first entry cannot be handed "
                                     "to the zipit library unchanged"));
    if (!zipit.load())
        return refuse(zipit.errorString());

    entry.folder = std::make_unique<QTemporaryDir>();
    if (!entry.folder->isValid())
        return refuse(QStringLiteral("no temporary folder could be made: %1")
                          .arg(entry.folder->errorString()));

    QByteArray archiveBuffer = encodedArchive;
    QByteArray entryBuffer = entryBytes;
    const QByteArray folderBytes =
        QFile::encodeName(QDir::toNativeSeparators(entry.folder->path() + QLatin1Char('/')));
    const int result = zipit.extractFile(archiveBuffer, entryBuffer, folderBytes);
    entry.archivePath = QFile::decodeName(archiveBuffer);

    const std::string extractedName = entryBuffer.toStdString();
    entry.entryName = fromBytes(extractedName);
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
    entry.file = entry.folder->path() + QLatin1Char('/') + QFile::decodeName(entryBuffer);
    return entry;
}

} // namespace tamsel
