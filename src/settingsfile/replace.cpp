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
    if (!file.open(QIODevice::WriteOnly))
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
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace tamsel
