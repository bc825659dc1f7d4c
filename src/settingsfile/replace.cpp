#include "replace.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tamsel {

std::optional<QString> replaceFile(const QString &path, std::string_view bytes)
{
    if (path.isEmpty())
        return QStringLiteral("no file name was given");
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.absoluteDir().exists())
        return QStringLiteral("the folder %1 does not exist")
            .arg(QDir::toNativeSeparators(info.absolutePath()));

    QSaveFile file(path);
    // Unbuffered, so a failed write (a full disk) is seen here: a write that fails only when
    // a buffer is flushed at commit() is not reported by commit(), which then renames a
    // short file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const char *p = bytes.data();
    qint64 left = qint64(bytes.size());
    while (left > 0) {
        const qint64 n = file.write(p, left);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
        p += n;
        left -= n;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace tamsel
