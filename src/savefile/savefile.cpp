/*
 * Works out where the save file of a ROM belongs, looks at what is there, and writes save files in
 * two cases: cutting the clock off an mGBA save, and creating a blank 128K one. Paths are put
 * together as bytes, so a ROM name that does not survive conversion to text still leads to the
 * right file. saveFilePath() feeds lookForSaveFile(), which leaves the looking to
 * lookAtSaveFile(). The two writing functions return nothing on success and a Failure otherwise.
 */
#include "savefile.h"

#include "files/filepath.h"
#include "files/newfile.h"
#include "files/replace.h"
#include "files/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace tamsel {

namespace {

// Read and write for the owner, read for everyone else (0644).
constexpr QFileDevice::Permissions newFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
    | QFileDevice::ReadOther;

// The ROM's file name up to its last dot, and ".sav", as bytes.
QByteArray saveFileName(const QByteArray &romFileName)
{
    // Only the last ending goes: "game.v1.gba" gives "game.v1.sav", and "game" gives "game.sav".
    // Pass a bare file name, since a dot in a folder's name would be taken for the ending.
    const qsizetype dot = romFileName.lastIndexOf('.');
    return (dot >= 0 ? romFileName.left(dot) : romFileName) + ".sav";
}

} // namespace

FilePath saveFilePath(SaveFilePlace place, const FilePath &romPath, const QString &home)
{
    // The ROM's path made absolute as text would make it, its own bytes kept.
    QByteArray rom = romPath.bytes();
#ifdef _WIN32
    // Either separator parts a Windows path; its names are UTF-8 here, where '\\' is no
    // part of another character.
    rom.replace('\\', '/');
#endif
    // The second test matters for paths such as "C:/roms/game.gba" on Windows, which are absolute
    // without a leading slash.
    if (!rom.startsWith('/') && !QDir::isAbsolutePath(romPath.text()))
        rom = encodeFileName(QDir::currentPath()) + '/' + rom;
    const qsizetype slash = rom.lastIndexOf('/');
    const QByteArray name = saveFileName(rom.mid(slash + 1));
    QByteArray bytes;
    switch (place) {
    case SaveFilePlace::BesideRom:
        // The folder is taken without its slash, which is then put back: "/roms/game.gba" gives
        // "/roms" and "/game.sav". For a ROM in the root, `slash` is 0 and the result is
        // "/game.sav".
        bytes = (slash > 0 ? rom.left(slash) : QByteArray()) + '/' + name;
        break;
    case SaveFilePlace::EmulatorHome:
        // cleanPath drops a trailing slash from `home`. Only the ROM's file name counts here, so
        // ROMs of the same name in different folders share one save file.
        bytes = encodeFileName(QDir::cleanPath(home)) + "/.vba/" + name;
        break;
    case SaveFilePlace::NotKnown:
        return QString();
    }
    return FilePath::ofBytes(bytes);
}

SaveFileLook lookForSaveFile(SaveFilePlace place, const FilePath &romPath, const QString &home)
{
    return lookAtSaveFile(saveFilePath(place, romPath, home));
}

SaveFileLook lookAtSaveFile(const FilePath &path)
{
    SaveFileLook look;
    look.path = path.text();
    look.pathBytes = path.bytes();
    // The path is empty when the place is not known. The state then keeps its defaults and the
    // disk is not touched.
    if (look.path.isEmpty())
        return look;
    const FileStatus status = fileStatus(path);
    switch (status.state) {
    case FileStatus::State::Missing:
        look.state.presence = SaveFileState::Presence::Absent;
        break;
    case FileStatus::State::RegularFile:
        look.state.presence = SaveFileState::Presence::Present;
        look.state.size = status.size;
        break;
    // Not reported as Absent, because something may well stand at that path; `reason` says what
    // was wrong.
    case FileStatus::State::NotAFile:
    case FileStatus::State::CouldNotLook:
        look.state.presence = SaveFileState::Presence::CouldNotLook;
        look.reason = status.reason;
        break;
    }
    return look;
}

QString keptMgbaSavePath(const QString &savePath)
{
    // Added after the whole name, so "game.sav" is kept as "game.sav.mgba" in the same folder.
    return savePath + QStringLiteral(".mgba");
}

std::optional<Failure> makeSaveFileReadableByVbam(const FilePath &save)
{
    const QString command = QStringLiteral("Could not make the save file readable by VBA-M");
    const QString &savePath = save.text();
    // From here on the file is reached through its text name. If that does not encode back to the
    // same bytes, it would name a different file.
    if (encodeFileName(savePath) != save.bytes())
        return Failure::of(command, savePath,
                           QStringLiteral("its name is not valid in the file-name encoding (%1), "
                                          "and the file can be replaced only by a name that is")
                               .arg(QString::fromLatin1(save.bytes().toPercentEncoding("/"))));
    removeLeftNewFiles(savePath, PendingReplacement::Links::WriteThrough);
    ReadResult read = readWholeFile(savePath);
    if (read.failure)
        return read.failure->said(QStringLiteral("Could not read the save file"));
    // Zero means the size does not fit flash plus clock. A save of 131072 + 16 = 131088 bytes
    // keeps 131072, and one of 65552 keeps 65536.
    const std::int64_t keep = sizeWithoutClock(std::int64_t(read.bytes.size()));
    if (keep == 0)
        return Failure::of(command, savePath,
                           QStringLiteral("it is %1 bytes long, not an mGBA save with the 16 "
                                          "bytes of its clock after 131072 or 65536 bytes of flash")
                               .arg(read.bytes.size()));
    const QString kept = keptMgbaSavePath(savePath);
    const QFileDevice::Permissions permissions = QFile::permissions(savePath);
    // A copy already there that holds exactly the save is the one this command made before it
    // was stopped: it is kept, and used.
    const ReadResult keptBefore = readWholeFile(kept);
    // A copy that cannot be read counts as none. This flag also decides whether the copy may be
    // deleted when a later step fails.
    const bool keptAlready = !keptBefore.failure && keptBefore.bytes == read.bytes;
    // Has to succeed before the save is replaced, because afterwards the copy is what still holds
    // the 16 clock bytes.
    if (!keptAlready)
        if (std::optional<Failure> failure = createNewFile(kept, read.bytes, permissions))
            return failure->said(QStringLiteral("Could not keep the mGBA save as"));
    bool changed = false;
    // The bytes read earlier go along for comparison, so that a save written since then is
    // reported through `changed` instead of being overwritten with older data.
    if (std::optional<Failure> failure = replaceFileIfStill(
            savePath, &read.bytes, std::string_view(read.bytes).substr(0, std::size_t(keep)),
            changed)) {
        // Only a copy made by this call is taken away; one found at the start stays.
        if (!keptAlready)
            QFile::remove(kept); // made by this command a moment ago
        return failure->said(QStringLiteral("Could not write the save file"));
    }
    if (changed) {
        // The copy holds contents the save no longer has, so a later run would not recognise it as
        // its own.
        if (!keptAlready)
            QFile::remove(kept);
        return Failure::of(command, savePath,
                           QStringLiteral("the emulator or another program wrote it meanwhile"));
    }
    return std::nullopt;
}

std::optional<Failure> makeEmpty128KSaveFile(const FilePath &savePath)
{
    // Erased flash memory reads as 0xff in every byte, so the file looks like a chip nothing was
    // saved to yet.
    const std::string blank(std::size_t(flash128KSaveBytes), '\xff');
    if (std::optional<Failure> failure = createNewFile(savePath, blank, newFilePermissions))
        return failure->said(QStringLiteral("Could not make an empty 128K save file"));
    return std::nullopt;
}

} // namespace tamsel
