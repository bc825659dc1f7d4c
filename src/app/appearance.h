#pragma once

#include <QFont>

class QStyle;

namespace tamsel {

// A narrow sans-serif at 7.5 points, and option buttons and check boxes with little room
// between mark and caption, so that every caption fits the box the window gives it.
QFont windowFont();
QStyle *compactButtonStyle();

} // namespace tamsel
