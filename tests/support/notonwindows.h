#pragma once

#include "testenvironment.h"

#include <QCoreApplication>
#include <QObject>
#include <QtTest>

// A test program whose cases need what Windows does not have (a FIFO, a socket, a Unix
// permission, the user id 0, a mount): there it is one case, skipped, saying why.
class NotOnWindows : public QObject {
    Q_OBJECT
public:
    explicit NotOnWindows(const char *why) : m_why(why) {}

private slots:
    void notOnWindows() { QSKIP(m_why); }

private:
    const char *m_why;
};

#define TAMSEL_TEST_NOT_ON_WINDOWS(why)                                                            \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnvironment::instance();                                                               \
        QCoreApplication app(argc, argv);                                                          \
        NotOnWindows test(why);                                                                    \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
