#include "module1.h"

#include "frmmain.h"
#include "userinterface.h"

#include <QFileInfo>

namespace tamsel::Module1 {

frmMain *mainform = nullptr;

namespace {
QtUserInterface dialogs;
}

void Main(const QString &romFile)
{
    mainform = new frmMain(dialogs);
    mainform->setAttribute(Qt::WA_DeleteOnClose);
    dialogs.setOwner(mainform);
    mainform->show();
    // A file dialog gives a full path; so does this, relative to where the program started.
    if (!romFile.isEmpty())
        mainform->openRom(QFileInfo(romFile).absoluteFilePath());
}

} // namespace tamsel::Module1
