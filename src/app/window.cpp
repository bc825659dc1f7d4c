#include "window.h"

#include "frmmain.h"
#include "module1.h"
#include "userstore.h"

#include <QApplication>

namespace tamsel {

FilePath fileArgument(int argc, const char *const *argv, const QString &file)
{
#ifndef _WIN32
    for (int i = argc - 1; i > 0 && !file.isEmpty(); --i)
        if (decodeFileName(argv[i]) == file)
            return FilePath(QByteArray(argv[i]), file);
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
    return file;
}

int runWindow(int argc, char *argv[], const QString &file, const BeforeLoop &beforeLoop)
{
    // Qt sees the program's name alone: a FILE such as "-reverse" is not one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    userstore::nameApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tamsel.Tamsel"));
    Module1::Main(fileArgument(argc, argv, file));
    if (beforeLoop)
        beforeLoop(Module1::mainform);
    return app.exec();
}

} // namespace tamsel
