// The program's own start-up, as main.cpp runs it, ended after the main window's first paint.
#include "firstpaint.h"
#include "frmmain.h"
#include "module1.h"
#include "userstore.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tamsel::userstore::nameApplication();
    QuitAfterFirstPaint quit;
    Module1::Main();
    Module1::mainform->installEventFilter(&quit);
    return app.exec();
}
