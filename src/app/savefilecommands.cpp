/*
 * Puts a yes/no question in front of each of two save-file writes and reports how it went. Both
 * functions follow one path: build the question with the file's full name, stop on No, call the
 * writing function, show its failure if there is one. False therefore covers both a refusal and a
 * failure, and only the failure has been shown to the user.
 */
#include "savefilecommands.h"

#include "files/newfile.h"
#include "savefile/savefile.h"
#include "userinterface.h"

#include <QDir>
#include <QFileInfo>

namespace tamsel {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool makeSaveFileReadableAsked(UserInterface &ui, const FilePath &save)
{
    const QString &savePath = save.text();
    // Worked out before asking, because the question names the byte count that will remain.
    const std::int64_t keep = sizeWithoutClock(fileStatus(save).size);
    const QString question =
        QStringLiteral("Make the save file readable by VBA-M?\n\n%1 is mGBA's save with the 16 "
                       "bytes of its clock. It is kept as %2, and %1 becomes its first %3 "
                       "bytes, which VBA-M reads.")
            .arg(native(savePath), native(keptMgbaSavePath(savePath)))
            .arg(keep);
    if (!ui.askYesNo(question))
        return false;
    // The writing function returns an empty optional on success, so a value here is the failure to
    // show.
    if (const std::optional<Failure> failure = makeSaveFileReadableByVbam(save)) {
        ui.showMessage(failure->message());
        return false;
    }
    return true;
}

bool makeEmpty128KSaveFileAsked(UserInterface &ui, const FilePath &savePath)
{
    const QString question =
        QStringLiteral("Make an empty 128K save file?\n\n%1 is created as 131072 bytes of 0xFF, "
                       "a blank flash 128K, which the emulator then takes as flash 128K for this "
                       "game.")
            .arg(native(savePath.text()));
    if (!ui.askYesNo(question))
        return false;
    if (const std::optional<Failure> failure = makeEmpty128KSaveFile(savePath)) {
        ui.showMessage(failure->message());
        return false;
    }
    return true;
}

} // namespace tamsel
