#include "module1.h"
#include "userstore.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tamsel::userstore::nameApplication();
    Module1::Main();
    return app.exec();
}
