// File > Open of ROM images cut short around the two header fields: the message says how far
// the file reaches, and a file that holds both fields whole is opened.
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using tamsel::frmMain;

// Cuts one well-formed ROM image to six lengths and opens each through the window's File > Open
// action, with a scripted user interface giving the file name and collecting the messages. Each
// data row pairs a length with the reason expected in the refusal. A row with no reason expects
// the title, the code and the settings section to be shown instead.
class TestRomSizes : public QObject {
    Q_OBJECT

private slots:
    void saysWhereTheFileEnds_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("reason"); // empty: the file is read
        const QString before = QStringLiteral("it ends before the game code at offset 0xAC, so "
                                              "it is not a Game Boy Advance ROM image");
        // From 172 bytes on the title is whole; the code is not, so "before" would mislead.
        const QString inside = QStringLiteral("it holds the title but not the whole game code at "
                                              "offset 0xAC, so it is not a Game Boy Advance ROM "
                                              "image");
        QTest::newRow("0 bytes") << 0 << before;
        QTest::newRow("160 bytes, the title starts") << 160 << before;
        QTest::newRow("171 bytes, the title's last byte") << 171 << before;
        // The code takes four bytes from 0xAC, which is 172, so they sit at 172 to 175: a 172-byte
        // file ends just before the first, and 176 is the shortest length that holds them all.
        QTest::newRow("172 bytes, no byte of the code") << 172 << inside;
        QTest::newRow("175 bytes, three bytes of the code") << 175 << inside;
        QTest::newRow("176 bytes, both fields whole") << 176 << QString();
    }
    void saysWhereTheFileEnds()
    {
        QFETCH(int, size);
        QFETCH(QString, reason);
        fixtures::Workspace work;
        // The section is there for AXVE in every row, so whether the record has one depends on the
        // code being read from the ROM.
        fixtures::writeFile(work.ini(),
                            "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        const QString rom = work.path(QStringLiteral("cut.gba"));
        fixtures::writeFile(rom, fixtures::romImage("POKEMON RUBY", "AXVE").left(size));

        // The answer is queued first because the triggered action asks for the file name.
        ui.answer(rom);
        fixtures::trigger(w, "mnuFileOpen");
        if (reason.isEmpty()) {
            QCOMPARE(ui.messages, QStringList());
            QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("POKEMON RUBY"));
            QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("AXVE"));
            QVERIFY(fixtures::record(w).hasSection);
            return;
        }
        QCOMPARE(ui.messages,
                 QStringList{QStringLiteral("Could not read the ROM image %1: %2. Nothing was "
                                            "changed.")
                                 .arg(QDir::toNativeSeparators(rom), reason)});
        // Both captions keep their starting text, even at 172 to 175 bytes where the title could
        // be read whole.
        QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("Game Name"));
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("Game Code"));
        QVERIFY(!fixtures::record(w).hasSection);
    }
};

TAMSEL_TEST_MAIN(TestRomSizes)
#include "tst_romsizes.moc"
