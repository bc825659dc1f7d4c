#pragma once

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

} // namespace tamsel
