#include "window.h"

#include "frmmain.h"
#include "module1.h"
#include "userstore.h"

#include <QApplication>

namespace tamsel {

int runWindow(int, char *argv[], const QString &file, const BeforeLoop &beforeLoop)
{
    // Qt sees the program's name alone: a FILE such as "-reverse" is not one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    userstore::nameApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tamsel.Tamsel"));
    Module1::Main(file);
    if (beforeLoop)
        beforeLoop(Module1::mainform);
    return app.exec();
}

} // namespace tamsel
