#include "wholefile.h"

#include "errors.h"
#include "readbuffer.h"
#include "regularfile.h"

namespace tamsel {

ReadResult readWholeFile(const FilePath &path, std::string buffer)
{
    ReadResult result;
    // The buffer's capacity is kept, so a file read again needs no new allocation.
    result.bytes = std::move(buffer);
    if (path.isEmpty()) {
        result.bytes.clear();
        result.failure = Failure::of(QStringLiteral("Could not read"), path.text(),
                                     QString::fromStdString(errorDescription(error::badFileName)),
                                     error::badFileName);
        return result;
    }
    RegularFile file(path);
    if (!file.isOpen()) {
        result.bytes.clear();
        result.failure = file.failure();
        return result;
    }
    // A piece at a time through aligned room, on to the end of a file that grows meanwhile.
    result.bytes.clear();
    result.bytes.reserve(std::size_t(file.size()));
    const ReadBuffer piece(filePieceSize);
    for (;;) {
        const qint64 n = file.read(piece.data(), qint64(piece.size()));
        if (n < 0) {
            result.failure = file.failure();
            result.bytes.clear();
            return result;
        }
        result.bytes.append(piece.data(), std::size_t(n));
        if (n < qint64(piece.size()))
            break; // read() gives fewer bytes than asked only at the end
    }
    return result;
}

} // namespace tamsel
