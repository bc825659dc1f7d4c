#pragma once

#include <QFont>
#include <QStringList>

namespace tamsel {

// A narrow sans-serif at 7.5 points and option buttons with little room between mark and
// caption, so that every caption fits the box the window gives it.
QFont windowFont();
QString windowStyleSheet();

} // namespace tamsel
