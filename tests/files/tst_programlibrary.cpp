// A program's library is the first candidate that loads and has every function asked for; when
// none does, the message names each candidate and what it lacked.
#include "files/programlibrary.h"

#include <QtTest>

using namespace tamsel;

class TestProgramLibrary : public QObject {
    Q_OBJECT

private slots:
    void candidatesRunFromTheProgramsFolderToTheSearchByName()
    {
#ifdef _WIN32
        QCOMPARE(libraryCandidates("/opt/t/bin", "../lib/tamsel", "zipit"),
                 (QStringList{"/opt/t/bin/zipit", "/opt/t/lib/tamsel/zipit"}));
#else
        QCOMPARE(libraryCandidates("/opt/t/bin", "../lib/tamsel", "zipit"),
                 (QStringList{"/opt/t/bin/zipit", "/opt/t/lib/tamsel/zipit", "zipit"}));
#endif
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
