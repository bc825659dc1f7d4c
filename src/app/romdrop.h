#pragma once

#include <QString>

class QMimeData;

namespace tamsel {

// The ROM image or archive a drag carries, as File > Open would take it: exactly one local
// file whose name ends in ".gba" or ".zip" (compared in lower case). Empty for anything
// else, which the main window refuses.
QString droppedRom(const QMimeData *data);

} // namespace tamsel
