#pragma once

#include <functional>

namespace tamsel {

// The program from its arguments to the end of its event loop: reads the command line, answers
// what needs no window (help, version, a wrong command line), or else makes the application,
// runs Module1::Main with the FILE given. `beforeLoop` runs just before the event loop
// starts; the start-up benchmark watches the first paint from there.
int runProgram(int argc, char *argv[], const std::function<void()> &beforeLoop = {});

} // namespace tamsel
