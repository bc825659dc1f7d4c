#pragma once

#include "files/filepath.h"

#include <QString>

namespace tamsel {

class UserInterface;

// The panel's two save-file commands. Each asks first through the dialog seam, naming the file,
// writes nothing when the answer is No, and tells a failure in one message; true when the file
// was written.

// Keeps mGBA's save with clock bytes at `savePath` as <savePath>.mgba and makes the save file its
// flash bytes alone.
bool makeSaveFileReadableAsked(UserInterface &ui, const FilePath &savePath);

// A blank flash 128K save file at `savePath`, only ever as a new file.
bool makeEmpty128KSaveFileAsked(UserInterface &ui, const FilePath &savePath);

} // namespace tamsel
