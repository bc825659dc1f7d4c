/*
 * Reduces dragged data to one path or none, testing the URLs first and the name last.
 */
#include "romdrop.h"

#include "files/fileendings.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tamsel {

std::optional<FilePath> droppedRom(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const FilePath path = localFilePath(urls.first());
    // A folder can be named like games.zip, so the ending alone does not decide.
    if (!hasRomEnding(path.text()) || QFileInfo(path.text()).isDir())
        return std::nullopt;
    return path;
}

} // namespace tamsel
