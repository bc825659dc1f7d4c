#include "wholefile.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>

namespace tamsel {

namespace {

Failure readFailure(const QString &path, int number, const QString &why)
{
    Failure failure;
    failure.what = QStringLiteral("Could not read");
    failure.path = path;
    failure.reason = why;
    failure.number = number;
    return failure;
}

Failure numbered(const QString &path, int number)
{
    return readFailure(path, number, QString::fromStdString(errorDescription(number)));
}

} // namespace

ReadResult readWholeFile(const QString &path, std::string buffer)
{
    ReadResult result;
    result.bytes = std::move(buffer);
    result.bytes.clear();
    if (path.isEmpty()) {
        result.failure = numbered(path, error::badFileName);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // Why it failed is looked at only now, so a read that works costs no extra look-ups.
        const QFileInfo info(path);
        if (!info.exists())
            result.failure = numbered(path, error::fileNotFound);
        else if (info.isDir())
            result.failure = readFailure(path, error::pathFileAccess, reason::isFolder());
        else if (file.error() == QFileDevice::PermissionsError)
            result.failure = readFailure(path, error::permissionDenied, file.errorString());
        else
            result.failure = readFailure(path, error::pathFileAccess, file.errorString());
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
            result.failure = readFailure(path, error::pathFileAccess, file.errorString());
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
