#include "module1.h"

#include "frmmain.h"
#include "userinterface.h"

namespace Module1 {

frmMain *mainform = nullptr;

namespace {
tamsel::QtUserInterface dialogs;
}

void Main()
{
    mainform = new frmMain(dialogs);
    mainform->setAttribute(Qt::WA_DeleteOnClose);
    dialogs.setOwner(mainform);
    mainform->show();
}

} // namespace Module1
