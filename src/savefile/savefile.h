#pragma once

#include "files/failure.h"
#include "files/filepath.h"
#include "savefilestate.h"

#include <QString>

#include <optional>

namespace tamsel {

// The game's save file where a build keeps it: `romPath` is the ROM image or the archive that
// was opened, `home` the user's home folder. Empty where the place is not known. The name is
// made from the ROM's file name as bytes, as the emulator makes it, so a name that is not valid
// in the file-name encoding (Latin-1 bytes) gives the save file the emulator looks for.
FilePath saveFilePath(SaveFilePlace place, const FilePath &romPath, const QString &home);

struct SaveFileLook {
    QString path;         // empty where the place is not known
    QByteArray pathBytes; // the bytes it is opened by
    FilePath file() const { return FilePath(pathBytes, path); }
    SaveFileState state;
    QString reason; // why it could not be looked at, or what stands there instead of a file
};
// One stat of the save file's path.
SaveFileLook lookForSaveFile(SaveFilePlace place, const FilePath &romPath, const QString &home);
// The same of a save file's path already known; an empty path is a place not known.
SaveFileLook lookAtSaveFile(const FilePath &path);

// Where "Make the save file readable by VBA-M" keeps the original: <name>.sav.mgba.
QString keptMgbaSavePath(const QString &savePath);

// Keeps the mGBA save with clock bytes at `savePath` under keptMgbaSavePath, as a new file
// (never over one that is there), then replaces the save file by its first 131072 (or 65536)
// bytes through a new file and a rename. A failure leaves the save file as it was and no kept
// copy behind. A save file whose name's bytes have no text that gives them back is refused,
// since the replace names its files by text (QSaveFile).
std::optional<Failure> makeSaveFileReadableByVbam(const FilePath &save);

// 131072 bytes of 0xFF, a blank flash 128K chip, as a new file at `savePath`; never over a file
// that is there.
std::optional<Failure> makeEmpty128KSaveFile(const FilePath &savePath);

} // namespace tamsel
