#pragma once

#include <QFont>
#include <QIcon>

namespace tamsel {

// The program's look: a narrow sans-serif at 7.5 points, and option buttons and check boxes
// with little room between mark and caption, so that every caption fits the box the window
// gives it. Installed once as the application's style.
QFont windowFont();
void useProgramStyle();

// The window icon, 16 and 32 pixels, built from pictures compiled into the program.
QIcon windowIcon();

} // namespace tamsel
