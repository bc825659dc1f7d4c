#include "wholefile.h"

#include "errors.h"
#include "regularfile.h"

namespace tamsel {

ReadResult readWholeFile(const QString &path, std::string buffer)
{
    ReadResult result;
    // The buffer keeps its old bytes until they are read over: growing a string writes zeros
    // into every byte it adds, and a buffer of the same file's size needs none.
    result.bytes = std::move(buffer);
    if (path.isEmpty()) {
        result.bytes.clear();
        result.failure = Failure::of(QStringLiteral("Could not read"), path,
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
    // One read for the size the file reports; a file that grows meanwhile is read on to its
    // end.
    result.bytes.resize(std::size_t(file.size()) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == result.bytes.size())
            result.bytes.resize(got * 2 + 65536);
        const qint64 n = file.read(result.bytes.data() + got, qint64(result.bytes.size() - got));
        if (n < 0) {
            result.failure = file.failure();
            result.bytes.clear();
            return result;
        }
        got += std::size_t(n);
        if (got < result.bytes.size())
            break; // read() gives fewer bytes than asked only at the end
    }
    result.bytes.resize(got);
    return result;
}

} // namespace tamsel
