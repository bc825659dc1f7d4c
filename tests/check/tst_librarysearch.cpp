// The program loads its libraries only from its own places. Copied to a folder without zipit
// beside it and run with an empty entry in the library search path (the current folder),
// where a zipit lies, it does not load that one: the archive's row says zipit is missing.
#include "checkroms.h"
#include "fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestLibrarySearch : public QObject {
    Q_OBJECT

private slots:
    void neverFromTheCurrentFolder_data()
    {
        QTest::addColumn<QString>("searchPath");
        QTest::newRow("an empty entry last") << "/usr/lib:";
        QTest::newRow("an empty entry first") << ":/usr/lib";
        QTest::newRow("the current folder by name") << ".";
    }
    void neverFromTheCurrentFolder()
    {
        QFETCH(QString, searchPath);
        const QString bin = QCoreApplication::applicationDirPath();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.filePath("bin")) && QDir().mkpath(dir.filePath("here")));
#ifdef _WIN32
        // Windows looks in the current folder and along PATH. The program finds its Qt and
        // runtime DLLs along PATH, in the build's own folder, which holds a zipit too: that one
        // must not be loaded either.
        const QString executable = QStringLiteral("tamsel.exe");
        const QString zipit = QStringLiteral("zipit.dll");
        const QString searchVariable = QStringLiteral("PATH");
        searchPath = QDir::toNativeSeparators(bin) + QLatin1Char(';')
                     + QString(searchPath).replace(QLatin1Char(':'), QLatin1Char(';'));
#else
        const QString executable = QStringLiteral("tamsel");
        const QString zipit = QStringLiteral("libzipit.so");
        const QString searchVariable = QStringLiteral("LD_LIBRARY_PATH");
#endif
        const QString program = dir.filePath("bin/" + executable);
        QVERIFY(QFile::copy(bin + "/" + executable, program));
        QVERIFY(QFile::copy(bin + "/" + zipit, dir.filePath("here/" + zipit)));
        checkroms::putZip(dir.filePath("roms/ruby.zip"),
                          checkroms::image("POKEMON RUBY", "AXVE", "FLASH1M_V103"));
        fixtures::writeFile(dir.filePath("vba-over.ini"), "");

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(searchVariable, searchPath);
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(dir.filePath("here"));
        run.start(program, {"--check", dir.filePath("roms"), "--settings",
                            dir.filePath("vba-over.ini"), "--format=json"});
        QVERIFY(run.waitForFinished(30000));
        const QByteArray out = run.readAllStandardOutput();
        const QJsonArray rows = QJsonDocument::fromJson(out).array();
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        QCOMPARE(row.value("verdict").toString(), "unreadable");
        const QString note = row.value("note").toString();
        QVERIFY2(note.startsWith("the zipit library could not be loaded (looked for "
                                 + QDir::toNativeSeparators(dir.filePath("bin/zipit"))),
                 qPrintable(note));
        QVERIFY2(!note.contains("here"), qPrintable(note));
        QCOMPARE(run.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLibrarySearch)
#include "tst_librarysearch.moc"
