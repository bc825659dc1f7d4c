// The program's own start-up, as main.cpp runs it, ended after the main window's first paint.
#include "firstpaint.h"
#include "frmmain.h"
#include "module1.h"
#include "startup.h"

namespace Module1 = tamsel::Module1;

int main(int argc, char *argv[])
{
    QuitAfterFirstPaint quit;
    return tamsel::runProgram(argc, argv,
                              [&quit] { Module1::mainform->installEventFilter(&quit); });
}
