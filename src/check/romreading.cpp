/*
 * Reads one ROM, either a plain image or the first entry of a zip archive, and returns its
 * identity and scan or the reason it failed. Both ways push the bytes piece by piece through
 * ImagePieces, so the image is judged by the same code wherever it came from. RomReader keeps its
 * two buffers from one read to the next; everything else belongs to a single read.
 */
#include "romreading.h"

#include "files/regularfile.h"
#include "rom/firstentry.h"
#include "rom/romfilescan.h"
#include "rom/zipitlibrary.h"
#include "zipit.h"

#include <QFile>

#include <algorithm>

namespace tamsel {

namespace {

// How many bytes from the image's start are needed to cover the whole identity.
constexpr std::size_t identityEnd = std::size_t(titleOffset + identityLength);

// The scan and the identity of an image that arrives in pieces.
class ImagePieces {
public:
    // Pieces may be of any size: if 10 bytes of the head are missing and 4 arrive, all 4 are kept
    // and the next piece gives the other 6. The scanner still gets each piece whole, in order.
    void feed(std::string_view piece)
    {
        if (m_head.size() < identityEnd)
            m_head.append(piece.substr(0, identityEnd - m_head.size()));
        m_scanner.feed(piece);
    }

    // Call once, after the last piece. An image that ends before its identity does gets a failure
    // and no scan.
    RomRead finish()
    {
        RomRead read;
        if (m_head.size() < identityEnd) {
            read.failure = romTooShort(qint64(m_head.size()) - titleOffset);
            return read;
        }
        read.identity = parseIdentity(std::string_view(m_head).substr(std::size_t(titleOffset)));
        read.scan = m_scanner.finish();
        return read;
    }

private:
    std::string m_head;
    RomScanner m_scanner;
};

// An empty failure means success, so the reason must not be empty.
RomRead failed(const QString &why)
{
    RomRead read;
    read.failure = why;
    return read;
}

} // namespace

// A null library is allowed: images can still be read, and archives fail with the reason given
// here.
RomReader::RomReader(ZipitLibrary *zipit, QString zipitFailure)
    : m_zipit(zipit), m_zipitFailure(std::move(zipitFailure))
{
}

RomRead RomReader::read(const std::string &path)
{
    // The decoded name is for the ending and for messages; files are opened by the original bytes.
    const QString shown = QFile::decodeName(path.c_str());
    return hasZipEnding(shown) ? readArchive(path, shown) : readImage(path, shown);
}

RomRead RomReader::readImage(const std::string &path, const QString &shown)
{
    RegularFile file(path.c_str(), shown);
    if (!file.isOpen())
        return failed(file.failure()->reason);
    // Allocated at the first image and then reused; its bytes are not zeroed, since reading
    // overwrites them.
    if (!m_piece)
        m_piece = std::make_unique_for_overwrite<char[]>(std::size_t(romPieceSize));
    ImagePieces pieces;
    if (!readRomPieces(file, m_piece.get(), [&](std::string_view piece) { pieces.feed(piece); }))
        return failed(file.failure()->reason);
    return pieces.finish();
}

RomRead RomReader::readArchive(const std::string &path, const QString &shown)
{
    const FirstEntryName first =
        firstEntryName(QByteArray(path.data(), qsizetype(path.size())), shown);
    // Comes before the check for the library, so a bad archive reports its own fault even when the
    // library is absent.
    if (first.failure)
        return failed(first.failure->reason);
    if (!m_zipit)
        return failed(m_zipitFailure);
    // The pages of the buffer past the largest entry read so far are never touched.
    if (!m_entry)
        m_entry = std::make_unique_for_overwrite<char[]>(std::size_t(ZIPIT_MAX_ENTRY_SIZE));
    ImagePieces pieces;
    long size = 0;
    const QByteArray entryName(first.name->data(), qsizetype(first.name->size()));
    const int result = m_zipit->inflateEntry(QByteArray(path.data(), qsizetype(path.size())),
                                             entryName, m_entry.get(), ZIPIT_MAX_ENTRY_SIZE, size,
                                             [&](std::string_view piece) {
                                                 pieces.feed(piece);
                                                 return true;
                                             });
    // Pieces fed before the error are dropped with the local object, so half an entry never passes
    // for a ROM.
    if (result != ZIPIT_OK)
        return failed(
            QStringLiteral("could not inflate its entry \"%1\": %2")
                .arg(QString::fromLatin1(entryName), ZipitLibrary::describeResult(result)));
    RomRead read = pieces.finish();
    if (read.failure.isEmpty())
        return read;
    return failed(
        QStringLiteral("its entry \"%1\": %2").arg(QString::fromLatin1(entryName), read.failure));
}

} // namespace tamsel
