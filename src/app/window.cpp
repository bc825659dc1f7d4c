#include "window.h"

#include "commandline.h"
#include "frmmain.h"
#include "module1.h"
#include "userstore.h"

#include <QApplication>

namespace tamsel {

int runWindow(int argc, char *argv[], const QString &file, const BeforeLoop &beforeLoop)
{
    // Qt sees the program's name alone: a FILE such as "-reverse" is not one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    userstore::nameApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tamsel.Tamsel"));
    // The FILE by the bytes the system passed, which the text may not hold.
    Module1::Main(argumentPath(argc, argv, QString(), file));
    if (beforeLoop)
        beforeLoop(Module1::mainform);
    return app.exec();
}

} // namespace tamsel
