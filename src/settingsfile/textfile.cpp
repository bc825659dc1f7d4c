#include "textfile.h"

#include <QFile>
#include <QFileInfo>

namespace tamsel {

ReadResult readWholeFile(const QString &path, std::string buffer)
{
    ReadResult result;
    result.bytes = std::move(buffer);
    result.bytes.clear();
    if (path.isEmpty()) {
        result.error = FileError{error::badFileName, errorDescription(error::badFileName)};
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // Why it failed is looked at only now, so a read that works costs no extra look-ups.
        const QFileInfo info(path);
        if (!info.exists())
            result.error = FileError{error::fileNotFound, errorDescription(error::fileNotFound)};
        else if (info.isDir())
            result.error = FileError{error::pathFileAccess, "it is a folder, not a file"};
        else if (file.error() == QFileDevice::PermissionsError)
            result.error = FileError{error::permissionDenied, file.errorString().toStdString()};
        else
            result.error = FileError{error::pathFileAccess, file.errorString().toStdString()};
        return result;
    }
    // One read for the size the file reports; a file that grows meanwhile, or reports no
    // size, is read on to its end.
    result.bytes.resize(std::size_t(qMax<qint64>(file.size(), 0)) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == result.bytes.size())
            result.bytes.resize(got * 2 + 65536);
        const qint64 n = file.read(result.bytes.data() + got, qint64(result.bytes.size() - got));
        if (n < 0) {
            result.error = FileError{error::pathFileAccess, file.errorString().toStdString()};
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    result.bytes.resize(got);
    return result;
}

} // namespace tamsel
