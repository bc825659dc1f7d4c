// A program's library is the first candidate that loads and has every function asked for; when
// none does, the message names each candidate and what it lacked.
#include "files/programlibrary.h"

#include <QtTest>

using namespace tamsel;

class TestProgramLibrary : public QObject {
    Q_OBJECT

private slots:
    // Only absolute paths from the program's own places: a bare name would be looked for along
    // the search path, and an empty entry there is the current folder.
    void candidatesAreTheProgramsOwnPlacesOnly_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("install");
        QTest::addColumn<QString>("multiarch");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("lib, the multiarch folder beside it")
            << "/opt/t/bin"
            << "../lib/tamsel"
            << "x86_64-linux-gnu"
            << QStringList{"/opt/t/bin/zipit", "/opt/t/lib/tamsel/zipit",
                           "/opt/t/lib/x86_64-linux-gnu/tamsel/zipit"};
        QTest::newRow("the multiarch folder, lib beside it")
            << "/usr/bin"
            << "../lib/x86_64-linux-gnu/tamsel"
            << "x86_64-linux-gnu"
            << QStringList{"/usr/bin/zipit", "/usr/lib/x86_64-linux-gnu/tamsel/zipit",
                           "/usr/lib/tamsel/zipit"};
        QTest::newRow("no multiarch")
            << "/opt/t/bin"
            << "../lib/tamsel"
            << "" << QStringList{"/opt/t/bin/zipit", "/opt/t/lib/tamsel/zipit"};
        QTest::newRow("lib64") << "/opt/t/bin"
                               << "../lib64/tamsel"
                               << "x86_64-linux-gnu"
                               << QStringList{"/opt/t/bin/zipit", "/opt/t/lib64/tamsel/zipit"};
        QTest::newRow("a folder not known") << ""
                                            << "../lib/tamsel"
                                            << "x86_64-linux-gnu" << QStringList{};
        QTest::newRow("a relative folder") << "bin"
                                           << "../lib/tamsel"
                                           << "x86_64-linux-gnu" << QStringList{};
    }
    void candidatesAreTheProgramsOwnPlacesOnly()
    {
        QFETCH(QString, program);
        QFETCH(QString, install);
        QFETCH(QString, multiarch);
        QFETCH(QStringList, expected);
        QCOMPARE(libraryCandidates(program, install, "zipit", multiarch), expected);
    }

    // zipit, built beside the tests, is a real library with ExtractFile and InflateEntry.
    void theFirstCandidateWithEveryFunctionIsLoaded()
    {
        const QString bin = QCoreApplication::applicationDirPath();
        const QString missing = bin + "/no-such-library";
        const QString zipit = bin + "/zipit";

        QLibrary library;
        QFunctionPointer functions[2] = {};
        QString error;
        QVERIFY(loadLibrary(library, {missing, zipit}, {"ExtractFile", "InflateEntry"}, functions,
                            "zipit", error));
        QVERIFY(library.isLoaded());
        QVERIFY(functions[0] && functions[1]);
        QVERIFY(functions[0] != functions[1]);
        QVERIFY(error.isEmpty());

        QLibrary lacking;
        QFunctionPointer more[3] = {};
        QVERIFY(!loadLibrary(lacking, {missing, zipit},
                             {"ExtractFile", "tamselRunWindow", "InflateEntry"}, more, "window",
                             error));
        QVERIFY(!more[0] && !more[1] && !more[2]);
        QCOMPARE(error, "the window library could not be loaded (looked for "
                            + QDir::toNativeSeparators(missing) + ", " + library.fileName()
                            + " has no tamselRunWindow)");
    }
};

QTEST_GUILESS_MAIN(TestProgramLibrary)
#include "tst_programlibrary.moc"
