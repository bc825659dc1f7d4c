#pragma once

class frmMain;

// The start-up module: makes the main window and keeps it for the life of the program.
namespace Module1 {

extern frmMain *mainform;

void Main();

} // namespace Module1
