#pragma once

#include "files/filepath.h"

#include <QString>

#include <functional>

class QObject;

namespace tamsel {

// Called with the main window just before the event loop starts; the start-up benchmark
// watches the first paint from there.
using BeforeLoop = std::function<void(QObject *mainWindow)>;

// The window half of the program: makes the application, runs Module1::Main with `file`
// (empty for none) and runs the event loop to its end.
int runWindow(int argc, char *argv[], const QString &file, const BeforeLoop &beforeLoop);

// The FILE argument `file` (as the command line's text has it) by the bytes the system passed,
// which that text cannot hold where they are not valid in the file-name encoding: the last
// argument that reads as `file`. On Windows the text itself, which holds any name.
FilePath fileArgument(int argc, const char *const *argv, const QString &file);

} // namespace tamsel
