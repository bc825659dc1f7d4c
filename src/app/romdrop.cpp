#include "romdrop.h"

#include "files/fileendings.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tamsel {

QString droppedRom(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    if (!hasRomEnding(path) || QFileInfo(path).isDir())
        return {};
    return path;
}

} // namespace tamsel
