// The one function the window library exports: the program loads the library, and with it the
// widget libraries, only when it opens its window.
#include "window.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int tamselRunWindow(int argc, char *argv[], const QString &file,
                                             const tamsel::BeforeLoop &beforeLoop)
{
    return tamsel::runWindow(argc, argv, file, beforeLoop);
}
