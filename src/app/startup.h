#pragma once

#include "window.h"

namespace tamsel {

// The program from its arguments to its end: reads the command line, answers what needs no
// window (help, version, a wrong command line, the folder check) with Qt Core alone, or else
// loads the window library and runs the window with the FILE given.
int runProgram(int argc, char *argv[], const BeforeLoop &beforeLoop = {});

} // namespace tamsel
