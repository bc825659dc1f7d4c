#include "textfile.h"

#include <QFile>
#include <QFileInfo>

namespace tamsel {

ReadResult readWholeFile(const QString &path)
{
    ReadResult result;
    if (path.isEmpty()) {
        result.error = FileError{error::badFileName, errorDescription(error::badFileName)};
        return result;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = FileError{error::fileNotFound, errorDescription(error::fileNotFound)};
        return result;
    }
    if (info.isDir()) {
        result.error = FileError{error::pathFileAccess, "it is a folder, not a file"};
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const int number = file.error() == QFileDevice::PermissionsError ? error::permissionDenied
                                                                         : error::pathFileAccess;
        result.error = FileError{number, file.errorString().toStdString()};
        return result;
    }
    const qint64 size = file.size();
    if (size > 0) {
        result.bytes.resize(std::size_t(size));
        qint64 got = 0;
        while (got < size) {
            const qint64 n = file.read(result.bytes.data() + got, size - got);
            if (n < 0) {
                result.error = FileError{error::pathFileAccess, file.errorString().toStdString()};
                result.bytes.clear();
                return result;
            }
            if (n == 0)
                break;
            got += n;
        }
        result.bytes.resize(std::size_t(got));
    }
    // A file that grows while it is read, or reports no size (a pipe), is read to its end.
    char chunk[65536];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0) {
            result.error = FileError{error::pathFileAccess, file.errorString().toStdString()};
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        result.bytes.append(chunk, std::size_t(n));
    }
    return result;
}

} // namespace tamsel
