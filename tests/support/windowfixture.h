#pragma once

#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "windowcontrols.h"

namespace fixtures {

// A fresh workspace (its settings file stored as the location), scripted dialogs, and the real
// main window over them: made for one test and gone with it, the window first.
struct WindowFixture {
    Workspace work;
    ScriptedUserInterface ui;
    tamsel::frmMain window{ui};
};

} // namespace fixtures
