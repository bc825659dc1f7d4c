#include "module1.h"

#include "frmmain.h"
#include "userinterface.h"

#include <QDir>
#include <QFileInfo>

namespace tamsel::Module1 {

frmMain *mainform = nullptr;

namespace {
QtUserInterface dialogs;
}

namespace {

// The path made absolute as a file dialog gives it; a name that has no text of its own keeps
// its bytes.
FilePath absolute(const FilePath &file)
{
    const QByteArray bytes = file.bytes();
    if (encodeFileName(file.text()) == bytes)
        return QFileInfo(file.text()).absoluteFilePath();
    if (bytes.startsWith('/'))
        return file;
    return FilePath::ofBytes(encodeFileName(QDir::currentPath()) + '/' + bytes);
}

} // namespace

void Main(const FilePath &romFile)
{
    mainform = new frmMain(dialogs);
    mainform->setAttribute(Qt::WA_DeleteOnClose);
    dialogs.setOwner(mainform);
    mainform->show();
    // A file dialog gives a full path; so does this, relative to where the program started.
    if (!romFile.text().isEmpty())
        mainform->openRom(absolute(romFile));
}

} // namespace tamsel::Module1
