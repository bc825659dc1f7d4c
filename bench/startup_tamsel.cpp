// The program's own start-up, as main.cpp runs it, ended after the main window's first paint.
#include "firstpaint.h"
#include "startup.h"

int main(int argc, char *argv[])
{
    QuitAfterFirstPaint quit;
    return tamsel::runProgram(
        argc, argv, [&quit](QObject *mainWindow) { mainWindow->installEventFilter(&quit); });
}
