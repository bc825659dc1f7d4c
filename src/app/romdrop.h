#pragma once

#include "files/filepath.h"

#include <optional>

class QMimeData;

namespace tamsel {

// The ROM image or archive a drag carries, as File > Open would take it: exactly one local
// file whose name ends in ".gba" or ".zip" (compared in lower case), by the bytes of its name.
// None for anything else, which the main window refuses.
std::optional<FilePath> droppedRom(const QMimeData *data);

} // namespace tamsel
