#include "romdrop.h"

#include "rom/firstentry.h"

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
    const bool romEnding = path.right(4).toLower() == QLatin1String(".gba") || hasZipEnding(path);
    if (!romEnding || QFileInfo(path).isDir())
        return {};
    return path;
}

} // namespace tamsel
