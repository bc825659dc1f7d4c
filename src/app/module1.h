#pragma once

#include "files/filepath.h"

#include <QString>

namespace tamsel {

class frmMain;

// The start-up module: makes the main window and keeps it for the life of the program.
namespace Module1 {

extern frmMain *mainform;

// Makes and shows the main window; then opens `romFile`, when one is given, as File > Open
// would open it, by its bytes where they were given.
void Main(const FilePath &romFile = QString());

} // namespace Module1

} // namespace tamsel
