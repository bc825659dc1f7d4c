// The wx build's own options for all games, read from its vbam.ini beside the settings file.
#include "fixtures.h"
#include "testenvironment.h"

#include "emulator/ownoptions.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamsel;

// Checks that readOwnOptions picks three settings out of the [preferences] section of raw bytes,
// and that findOwnOptions locates and reads the file without touching it. The first is driven by a
// table of file contents, the second by one slot that takes a temporary folder through a missing,
// a readable and an unreadable vbam.ini. OwnOptions is declared as a metatype because it is used
// as a column type, which QVariant must be able to hold.
Q_DECLARE_METATYPE(OwnOptions)

class TestOwnOptions : public QObject {
    Q_OBJECT

private slots:
    void readsThePreferences_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<OwnOptions>("expected");
        // Default options stand for what is expected whenever a file gives no usable value.
        const OwnOptions shipped;
        QTest::newRow("empty") << QByteArray() << shipped;
        // Keys of the same name in the sections before and after must not count, and both kinds of
        // line ending are accepted. The result is save type 3, 128K and the clock on.
        QTest::newRow("flash 128K and the clock")
            << QByteArray("[General]\nsaveType=1\n[preferences]\r\nsaveType=3\r\nflashSize=1\r\n"
                          "rtcEnabled=1\r\n[geometry]\r\nflashSize=0\r\n")
            << OwnOptions{3, true, true};
        QTest::newRow("automatic, 64K")
            << QByteArray("[preferences]\nflashSize=0\nsaveType=0\n") << shipped;
        // The section name must match exactly: a key before any header, a capital P and a longer
        // name are all passed over.
        QTest::newRow("outside [preferences] nothing counts")
            << QByteArray("saveType=2\n[Preferences]\nsaveType=2\n[preferences/x]\nrtcEnabled=1\n")
            << shipped;
        // Each value is out of range for its key and leaves the default. The flash size is a 0 or
        // 1 switch here, so 131072 is not a way to write 128K.
        QTest::newRow("values the program does not write")
            << QByteArray("[preferences]\nsaveType=6\nflashSize=131072\nrtcEnabled=2\n") << shipped;
        // Blanks around the header, key and value are dropped, and saveType=5 replaces the earlier
        // 2. The flash size is not given and stays false.
        QTest::newRow("the last line of a key, blanks aside")
            << QByteArray(" [preferences] \nsaveType = 2\nsaveType=5\nrtcEnabled= 1\n")
            << OwnOptions{5, false, true};
    }
    void readsThePreferences()
    {
        QFETCH(QByteArray, file);
        QFETCH(OwnOptions, expected);
        QCOMPARE(readOwnOptions(fixtures::view(file)), expected);
    }

    // The steps share one path and must run in this order: first nothing there, then a file, then
    // a folder in its place.
    void foundBesideTheSettingsFileAndNeverWritten()
    {
        QTemporaryDir dir;
        // This settings file is not created; its path just tells which folder to look in.
        const QString ini = dir.filePath(QStringLiteral("vba-over.ini"));
        const QString vbam = dir.filePath(QStringLiteral("vbam.ini"));

        const OwnOptionsFound none = findOwnOptions(ini);
        QCOMPARE(none.source, OwnOptionsFound::Source::NoFile);
        // The path looked for is reported even when there is no file.
        QCOMPARE(none.path, vbam);
        QCOMPARE(none.options, OwnOptions());
        QCOMPARE(findOwnOptions(QString()).source, OwnOptionsFound::Source::NoFile);

        const QByteArray bytes = "[preferences]\nsaveType=3\nflashSize=1\n";
        fixtures::writeFile(vbam, bytes);
        // Taken after the test's own write, so a later time could come just from the lookup.
        const QDateTime written = QFileInfo(vbam).lastModified();
        const OwnOptionsFound found = findOwnOptions(ini);
        QCOMPARE(found.source, OwnOptionsFound::Source::File);
        QCOMPARE(found.options, (OwnOptions{3, true, false}));
        QCOMPARE(fixtures::readFile(vbam), bytes);
        QCOMPARE(QFileInfo(vbam).lastModified(), written);
        // A single entry shows that the lookup left no settings, lock or backup file beside it.
        QCOMPARE(fixtures::contents(dir.path()), QStringList{"vbam.ini"});

        // A folder of that name cannot be read, and says so; root meets it too.
        QVERIFY(QFile::remove(vbam));
        // mkdir fails while a file has that name, which is why the file is removed first.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("vbam.ini")));
        const OwnOptionsFound folder = findOwnOptions(ini);
        // Something that exists but cannot be read is kept apart from a missing file, gives a
        // reason and still yields the default options.
        QCOMPARE(folder.source, OwnOptionsFound::Source::Unreadable);
        QVERIFY2(folder.reason.contains(QLatin1String("folder")), qPrintable(folder.reason));
        QCOMPARE(folder.options, OwnOptions());
    }
};

TAMSEL_TEST_MAIN(TestOwnOptions)
#include "tst_ownoptions.moc"
