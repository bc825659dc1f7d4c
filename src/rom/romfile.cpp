#include "romfile.h"

#include "files/readbuffer.h"

#include <algorithm>

namespace tamsel {

namespace {

// Reads an open file's first 32 MiB (romScanLimit) into `piece`, romPieceSize bytes at a time,
// and hands each piece on to `take` while it is fresh in the cache, until `take` gives false.
// False on a read error, which the file's failure() then describes.
template <typename Take> bool readRomPieces(RegularFile &file, char *piece, Take take)
{
    qint64 left = qint64(romScanLimit);
    while (left > 0) {
        const qint64 want = std::min(romPieceSize, left);
        const qint64 got = file.read(piece, want);
        if (got < 0)
            return false;
        if (!take(std::string_view(piece, std::size_t(got))))
            break;
        left -= got;
        if (got < want)
            break; // the end of the file
    }
    return true;
}

} // namespace

RomFile::RomFile(const FilePath &path) : m_path(path.text()), m_file(path)
{
}

RomReadResult RomFile::readIdentity()
{
    if (!m_file.isOpen())
        return {std::nullopt, romUnreadable(m_path, m_file.failure()->reason)};
    char bytes[headerReadLength];
    const qint64 got = m_file.readAt(bytes, headerReadLength, titleOffset);
    if (got < 0)
        return {std::nullopt, romUnreadable(m_path, m_file.failure()->reason)};
    if (got < identityLength)
        return {std::nullopt, romUnreadable(m_path, romTooShort(got))};
    return {parseIdentity(std::string_view(bytes, std::size_t(got))), std::nullopt};
}

RomFileScan RomFile::scan()
{
    const ReadBuffer piece{std::size_t(romPieceSize)};
    return scan(piece.data());
}

RomFileScan RomFile::scan(char *piece, const std::atomic<bool> *stop)
{
    if (!m_file.isOpen())
        return {std::nullopt, romUnreadable(m_path, m_file.failure()->reason)};
    RomScanner scanner;
    bool stopped = false;
    if (!readRomPieces(m_file, piece, [&](std::string_view bytes) {
            scanner.feed(bytes);
            stopped = stop && stop->load(std::memory_order_relaxed);
            return !stopped;
        }))
        return {std::nullopt, romUnreadable(m_path, m_file.failure()->reason)};
    if (stopped)
        return {std::nullopt, std::nullopt, true};
    return {scanner.finish(), std::nullopt};
}

RomFileScan scanRomFile(const FilePath &path)
{
    return RomFile(path).scan();
}

} // namespace tamsel
