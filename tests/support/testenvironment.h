#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// Points the per-user store and the home folder at a temporary folder before any Qt code
// runs, so tests never see or touch the real user's files.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    static TestEnvironment &instance();

    QString home() const { return m_home.path(); }
    // The store's file: ~/.config/Tamsel/Tamsel.conf below the temporary home.
    QString storeFile() const;

    // The store as the tests see it, named here and not taken from the program, so a program
    // that used another name would be caught.
    static QSettings store();
    // Empties the store.
    void clearStore() const;

private:
    QTemporaryDir m_home;
};

// Like QTEST_MAIN, with the private environment made first.
#define TAMSEL_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnvironment::instance();                                                               \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
