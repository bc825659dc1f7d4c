#include "romreader.h"

#include "files/bytetext.h"
#include "files/fileendings.h"
#include "firstentry.h"
#include "romfile.h"
#include "zipit.h"
#include "zipitlibrary.h"

namespace tamsel {

namespace {

constexpr std::size_t identityEnd = std::size_t(titleOffset + identityLength);
constexpr std::size_t headerEnd = std::size_t(titleOffset + headerReadLength);

// The identity and the scan of an image that arrives in pieces, as the same 16 bytes and the
// same scanner give them for a file.
class ImagePieces {
public:
    void feed(std::string_view piece)
    {
        if (m_head.size() < headerEnd)
            m_head.append(piece.substr(0, headerEnd - m_head.size()));
        m_scanner.feed(piece);
    }

    // Why the image is not a ROM image, once every piece is in: it ends before the code.
    std::optional<QString> tooShort() const
    {
        if (m_head.size() >= identityEnd)
            return std::nullopt;
        return romTooShort(qint64(m_head.size()) - titleOffset);
    }

    // The identity and the scan of an image that is not too short.
    RomRead finish()
    {
        return {parseIdentity(std::string_view(m_head).substr(std::size_t(titleOffset))),
                m_scanner.finish(), std::nullopt};
    }

private:
    std::string m_head;
    RomScanner m_scanner;
};

RomRead failed(Failure failure)
{
    RomRead read;
    read.failure = std::move(failure);
    return read;
}

RomRead stopped()
{
    RomRead read;
    read.stopped = true;
    return read;
}

} // namespace

RomReader::RomReader(ZipitLibrary *zipit, QString zipitFailure, const std::atomic<bool> *stop)
    : m_zipit(zipit), m_zipitFailure(std::move(zipitFailure)), m_stop(stop)
{
}

RomRead RomReader::read(const FilePath &path)
{
    return hasZipEnding(path.text()) ? readArchive(path) : readImage(path);
}

RomRead RomReader::readImage(const FilePath &path)
{
    RomFile file(path);
    RomReadResult identity = file.readIdentity();
    if (identity.failure)
        return failed(std::move(*identity.failure));
    if (!m_piece)
        m_piece.emplace(std::size_t(romPieceSize));
    RomFileScan scan = file.scan(m_piece->data(), m_stop);
    if (scan.stopped)
        return stopped();
    if (scan.failure)
        return failed(std::move(*scan.failure));
    return {std::move(identity.identity), std::move(scan.scan), std::nullopt};
}

RomRead RomReader::readArchive(const FilePath &path)
{
    FirstEntryName first = firstEntryName(path);
    if (first.failure)
        return failed(std::move(*first.failure));
    if (!m_zipit)
        return failed(
            Failure::of(QStringLiteral("Could not open the archive"), path.text(), m_zipitFailure));
    // The pages of the buffer past the largest entry read so far are never touched.
    if (!m_entry)
        m_entry = std::make_unique_for_overwrite<char[]>(std::size_t(ZIPIT_MAX_ENTRY_SIZE));
    ImagePieces pieces;
    long size = 0;
    const QByteArray entryName(first.name->data(), qsizetype(first.name->size()));
    const int result =
        m_zipit->inflateEntry(path.bytes(), entryName, m_entry.get(), ZIPIT_MAX_ENTRY_SIZE, size,
                              [&](std::string_view piece) {
                                  pieces.feed(piece);
                                  return !(m_stop && m_stop->load(std::memory_order_relaxed));
                              });
    if (result == ZIPIT_STOPPED)
        return stopped();
    const auto entryFailure = [&](const QString &why) {
        return failed(
            Failure::of(QStringLiteral("Could not read the ROM image \"%1\" in the archive")
                            .arg(bytesAsText(entryName)),
                        path.text(), why));
    };
    if (result != ZIPIT_OK)
        return entryFailure(QStringLiteral("could not inflate its entry \"%1\": %2")
                                .arg(bytesAsText(entryName), ZipitLibrary::describeResult(result)));
    if (const std::optional<QString> tooShort = pieces.tooShort())
        return entryFailure(
            QStringLiteral("its entry \"%1\": %2").arg(bytesAsText(entryName), *tooShort));
    return pieces.finish();
}

} // namespace tamsel
