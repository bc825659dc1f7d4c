// File > Open... of a ROM image and the lookup that shows its settings.
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>

#include <functional>

using tamsel::frmMain;

namespace {

// Makes the file a row opens in place of a ROM image.
using MakeFile = std::function<void(const QString &path)>;
// Arranges the settings file at `ini` and gives the location to store.
using ArrangeSettings = std::function<QString(const QString &ini)>;

// Expected word for word in two tests: with no settings file from the start, and with one deleted
// while the window is open.
const QString movedMessage =
    QStringLiteral("VBA-over.ini has been moved, deleted, or renamed. Please click setup.");

// What the window shows of a game's settings: the clock, the size option, the type option.
QString shown(const frmMain &w)
{
    // "-" stands for neither size being selected, which is a valid state: a section may have no
    // size, or one that the window does not take.
    QString size = fixtures::option(w, "Option7")->isChecked()   ? "64K"
                   : fixtures::option(w, "Option8")->isChecked() ? "128K"
                                                                 : "-";
    QString type = "-";
    // The order of this array gives the digit that is shown. It is one more than the value in the
    // file, so savetype=2 selects Option3 and appears as 3.
    const QRadioButton *types[] = {fixtures::option(w, "Option1"), fixtures::option(w, "Option2"),
                                   fixtures::option(w, "Option3"), fixtures::option(w, "Option4"),
                                   fixtures::option(w, "Option5")};
    for (int i = 0; i < 5; ++i) {
        if (types[i]->isChecked())
            type = QString::number(i + 1);
    }
    // A section with RTCenabled=1, flashSize=65536 and savetype=2 gives "clock 64K 3". One string
    // lets a test compare all the controls at once, and a failure prints them together.
    return QStringLiteral("%1 %2 %3")
        .arg(fixtures::checkBox(w, "Check1")->isChecked() ? "clock" : "no-clock", size, type);
}

} // namespace

// Test rows keep their columns in QVariant, which has to know these function types before
// addColumn and QFETCH use them. The macro specialises a Qt template, so it must stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(MakeFile)
Q_DECLARE_METATYPE(ArrangeSettings)

class TestOpen : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Workspace> m_work;
    QString path(const QString &name) const { return m_work->path(name); }
    QString ini() const { return m_work->ini(); }

private slots:
    // Qt Test calls init and cleanup around every data row too, so no row sees the files of the
    // one before. The windows are locals of the test functions and are gone before cleanup drops
    // the workspace.
    void init() { m_work = std::make_unique<fixtures::Workspace>(); }
    void cleanup() { m_work.reset(); }

    void showsTheRomAndItsSection()
    {
        // Sections stand on both sides of the wanted one. The savetype=5 of A2YE and the empty
        // AXPE must not leak into what is shown for AXVE.
        fixtures::writeFile(ini(), "# games\r\n[A2YE]\r\nsavetype=5\r\n[AXVE]\r\nRTCenabled=1\r\n"
                                   "flashSize=65536\r\nsavetype=2\r\n[AXPE]\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");

        QCOMPARE(ui.dialogs.size(), 1);
        QCOMPARE(ui.dialogs[0].kind, tamsel::UserInterface::DialogKind::Open);
        QCOMPARE(ui.dialogs[0].title, QStringLiteral("Open"));
        QCOMPARE(ui.dialogs[0].filter,
                 QStringLiteral("Gameboy Adv. Roms|*.gba;*.zip|All Files|*.*"));
        QCOMPARE(fixtures::record(w).chosenRom, path("ruby.gba"));
        QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("POKEMON RUBY"));
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("AXVE"));
        QCOMPARE(shown(w), QStringLiteral("clock 64K 3"));
        QVERIFY(fixtures::record(w).hasSection);
        // Lines count from 1: the comment, [A2YE], its savetype, then [AXVE] as the fourth. The
        // search ends at the match, so the lines examined are 4 as well.
        QCOMPARE(fixtures::record(w).sectionLine, 4);
        QCOMPARE(fixtures::record(w).linesExamined, 4);
        QVERIFY(ui.messages.isEmpty());
    }

    void captionsAreTheBytesAsStored_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("code");
        // The length 12 is given because a QByteArray made from the bare literal would end at the
        // first zero byte and hold just ABC.
        QTest::newRow("short title keeps its zero bytes")
            << QByteArray("ABC\0\0\0\0\0\0\0\0\0", 12) << QByteArray("ABCE");
        QTest::newRow("full title") << QByteArray("TWELVE CHARS") << QByteArray("TWLP");
        QTest::newRow("code of four spaces") << QByteArray("SPACES      ") << QByteArray("    ");
        // Here the section header in the settings file has four zero bytes between its brackets,
        // so the lookup may not treat the code as a C string.
        QTest::newRow("code of zero bytes") << QByteArray("ZEROS") << QByteArray(4, '\0');
        // Bytes above 127 have to pass as Latin-1, one character for one byte. Read as UTF-8, a
        // lone e9 would be invalid and the code would no longer match its header.
        QTest::newRow("lower case and high bytes")
            << QByteArray("caf\xe9 \xff") << QByteArray("ax\xe9p");
    }
    void captionsAreTheBytesAsStored()
    {
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, code);
        // Built from the same bytes that go into the ROM, so the section is found if the code
        // reaches the lookup unaltered.
        const QByteArray header = "[" + code + "]";
        fixtures::writeFile(ini(),
                            header + "\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=0\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("game.gba"), title, code));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(fixtures::caption(w, "Label1").size(), 12);
        // A title takes up 12 bytes whatever its text. ZEROS, for example, is expected back as
        // five letters and seven zero bytes, neither trimmed nor cut at the first zero.
        QCOMPARE(fixtures::caption(w, "Label1").toLatin1(), title.leftJustified(12, '\0'));
        QCOMPARE(fixtures::caption(w, "Label2").toLatin1(), code);
        QVERIFY(fixtures::record(w).hasSection); // looked up unchanged
        QCOMPARE(shown(w), QStringLiteral("clock 64K 1"));
    }

    void cancelChangesNothing()
    {
        fixtures::writeFile(ini(), "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        const QString before = shown(w);
        // An empty path stands for a cancelled dialog.
        ui.answer(QString());
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(fixtures::record(w).chosenRom, path("ruby.gba"));
        QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("POKEMON RUBY"));
        QCOMPARE(shown(w), before);
        // The record has to survive the cancel along with the display, since both still describe
        // the first game.
        QVERIFY(fixtures::record(w).hasSection);
    }

    void aSecondRomReplacesBothCaptionsAndLooksUpAgain()
    {
        // The two sections differ in clock, size and type, so a value left over from the first
        // game would show up in the comparison.
        fixtures::writeFile(ini(), "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n"
                                   "[BPEE]\r\nRTCenabled=0\r\nflashsize=131072\r\nsavetype=3\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        ui.answer(fixtures::writeRom(path("emerald.gba"), "POKEMON EMER", "BPEE"));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("POKEMON EMER"));
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("BPEE"));
        QCOMPARE(shown(w), QStringLiteral("no-clock 128K 4"));
        QCOMPARE(fixtures::record(w).sectionLine, 5);
    }

    void gameWithoutSectionKeepsWhatWasShown()
    {
        fixtures::writeFile(ini(), "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        ui.answer(fixtures::writeRom(path("other.gba"), "OTHER GAME", "ZZZZ"));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("ZZZZ"));
        // These are still the first game's settings. With no section to read, the controls are
        // left alone, and hasSection being false is the sign that they did not come from this
        // game.
        QCOMPARE(shown(w), QStringLiteral("clock 64K 3"));
        QVERIFY(!fixtures::record(w).hasSection);
        QVERIFY(ui.messages.isEmpty());
    }

    void onlyTheNameDecidesWhatIsAnArchive()
    {
        // There is no section for AXPE, the second ROM. Its caption shows that the image was read,
        // and a game without a section is no reason for a message.
        fixtures::writeFile(ini(), "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        // ".zip" before the last four characters: a ROM image.
        ui.answer(fixtures::writeRom(path("game.zip.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("AXVE"));
        // Any other name under "All Files" is a ROM image as well.
        ui.answer(fixtures::writeRom(path("dump.bin"), "OTHER", "AXPE"));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("AXPE"));
        QVERIFY(ui.messages.isEmpty());
    }

    void unreadableRomChangesNothing_data()
    {
        QTest::addColumn<MakeFile>("make");
        QTest::addColumn<QString>("reason");
        // The title in a GBA header starts at byte 160, so 100 bytes end before it. The empty file
        // has to fail in the same way and not as a missing one.
        QTest::newRow("100-byte file")
            << MakeFile([](const QString &bad) { fixtures::writeFile(bad, QByteArray(100, 'x')); })
            << "ends before";
        QTest::newRow("0-byte file")
            << MakeFile([](const QString &bad) { fixtures::writeFile(bad, QByteArray()); })
            << "ends before";
        QTest::newRow("folder") << MakeFile([](const QString &bad) { QDir().mkpath(bad); })
                                << "folder";
        // Makes nothing on purpose, so the path in the dialog's answer leads nowhere.
        QTest::newRow("missing") << MakeFile([](const QString &) {}) << "does not exist";
    }
    void unreadableRomChangesNothing()
    {
        QFETCH(MakeFile, make);
        QFETCH(QString, reason);
        fixtures::writeFile(ini(), "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");

        const QString bad = path("bad.gba");
        make(bad);
        // Changed between the two openings as a trap: a lookup after the failed read would now
        // show "no-clock 64K 1" in place of "clock 64K 3".
        fixtures::writeFile(ini(), "[AXVE]\r\nRTCenabled=0\r\nflashSize=65536\r\nsavetype=0\r\n");
        ui.answer(bad);
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].contains(QDir::toNativeSeparators(bad)),
                 qPrintable(ui.messages[0]));
        // The message must give the path and the reason, and the reason differs by row, so one
        // general text for all failures would not pass.
        QVERIFY2(ui.messages[0].contains(reason), qPrintable(ui.messages[0]));
        QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("POKEMON RUBY"));
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("AXVE"));
        QCOMPARE(shown(w), QStringLiteral("clock 64K 3")); // no lookup ran on the changed file
        QVERIFY(fixtures::record(w).hasSection);
    }

    void lookupFailures_data()
    {
        QTest::addColumn<ArrangeSettings>("arrange");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("missing settings file")
            << ArrangeSettings([](const QString &ini) { return ini; }) << QStringList{movedMessage};
        // Nothing is expected at the lookup because this case is reported when the window starts;
        // that message is cleared before the ROM is opened.
        QTest::newRow("no location stored")
            << ArrangeSettings([](const QString &) { return QString(); }) << QStringList{};
        // A folder at the settings file's path exists but cannot be read as a file, so it must be
        // told apart from the missing file above.
        QTest::newRow("a folder") << ArrangeSettings([](const QString &ini) {
            QDir().mkpath(ini);
            return ini;
        }) << QStringList{"Error75\r\nPath/File access error"};
        QTest::newRow("32768 lines without a match") << ArrangeSettings([](const QString &ini) {
            fixtures::writeFile(ini, QByteArray("# filler\r\n").repeated(32768)
                                         + "[AXVE]\r\na\r\nb\r\nc\r\n");
            return ini;
        }) << QStringList{"Error6\r\nOverflow"};
        // The code appears in the text but not as a header in brackets. A search for the bare code
        // would match here and read the saveType=1 below it.
        QTest::newRow("only a comment carrying the code")
            << ArrangeSettings([](const QString &ini) {
                   fixtures::writeFile(ini, ";AXVE shares its save with BPEE\r\nsaveType=1\r\n");
                   return ini;
               })
            << QStringList{};
        QTest::newRow("empty file") << ArrangeSettings([](const QString &ini) {
            fixtures::writeFile(ini, QByteArray());
            return ini;
        }) << QStringList{};
    }
    void lookupFailures()
    {
        QFETCH(ArrangeSettings, arrange);
        QFETCH(QStringList, messages);
        // Has to come before the window is made, as the window already looks at the stored
        // location when it starts.
        fixtures::storeLocation(arrange(ini()));

        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.messages.clear(); // the start-up message for an empty location
        // A pattern that no row's file could produce, so the final "clock 64K 2" shows that a
        // failed lookup leaves the controls as they were.
        fixtures::checkBox(w, "Check1")->setChecked(true);
        fixtures::option(w, "Option7")->setChecked(true);
        fixtures::option(w, "Option2")->setChecked(true);
        // Set as an earlier hit would leave it, so that a false hasSection afterwards is the work
        // of this lookup and not just the starting state.
        w.found = true;
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(ui.messages, messages);
        QVERIFY(!fixtures::record(w).hasSection);
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("AXVE"));
        QCOMPARE(shown(w), QStringLiteral("clock 64K 2"));
    }

    void settingsFileDeletedAfterStartUp()
    {
        fixtures::writeFile(ini(), "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        // The file was there when the window started, so the single message expected below comes
        // from the lookup, which goes back to the disk for each ROM.
        QFile::remove(ini());
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(ui.messages, QStringList{movedMessage});
        QVERIFY(!fixtures::record(w).hasSection);
    }

    // Each game shows what its own section says; keys and values are read as the emulator
    // reads them, and what it would not take selects nothing.
    void eachGameShowsWhatItsSectionSays()
    {
        // The variations are deliberate. Keys are taken in any case, and the space after 65536
        // does no harm. In A2YE, 0x10000 would be 65536 in hexadecimal but is not taken as a size,
        // and savetype 5 lies past the five options for 0 to 4.
        fixtures::writeFile(ini(), "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n"
                                   "[AXPE]\r\nrtcenabled=1\r\nflashSize=65536 \r\nsavetype=0\r\n"
                                   "[A2YE]\r\nrtcEnabled=0\r\nflashSize=0x10000\r\nsaveType=5\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(shown(w), QStringLiteral("clock 64K 3"));
        ui.answer(fixtures::writeRom(path("sapphire.gba"), "POKEMON SAPP", "AXPE"));
        fixtures::trigger(w, "mnuFileOpen");
        QCOMPARE(shown(w), QStringLiteral("clock 64K 1"));
        ui.answer(fixtures::writeRom(path("topgun.gba"), "TOP GUN", "A2YE"));
        fixtures::trigger(w, "mnuFileOpen");
        // The section was found, so the previous game's 64K and type 1 are cleared even though
        // nothing takes their place. A game without a section would have kept them.
        QCOMPARE(shown(w), QStringLiteral("no-clock - -"));
        QVERIFY(fixtures::record(w).hasSection);
    }

    // A section with only its header, last in the file, is found.
    void aHeaderWithoutSettingsIsFound()
    {
        fixtures::writeFile(ini(), "[AXPE]\r\nsaveType=1\r\n[AXVE]\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        fixtures::option(w, "Option4")->setChecked(true); // what the previous game showed
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        QVERIFY(fixtures::record(w).hasSection);
        QCOMPARE(fixtures::record(w).sectionLine, 3);
        QCOMPARE(shown(w), QStringLiteral("no-clock - -"));
    }

    void readsTheEmulatorsOwnFile()
    {
        // Stands before anything touches the shared file, which the rest of the test cannot do
        // without.
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        fixtures::copySharedSettingsFile(ini());
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        QVERIFY(fixtures::record(w).hasSection);
        // This number belongs to the shared file: adding or removing lines above its [AXVE] header
        // means changing it here.
        QCOMPARE(fixtures::record(w).sectionLine, 25);
        // rtcEnabled=1, flashSize=131072 and no save type.
        QCOMPARE(shown(w), QStringLiteral("clock 128K -"));
        QVERIFY(ui.messages.isEmpty());
    }

    void junkSettingsFilesAreReadWithoutHarm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found"); // when true, the section found is checked too
        QTest::addColumn<int>("sectline");
        QTest::addColumn<QString>("settings");
        // The explicit length keeps the zero bytes: twelve bytes are written out, and the
        // thirteenth is the literal's own terminator.
        QTest::newRow("nul bytes")
            << QByteArray("\0\0[AXVE]\0\r\n\0", 13) << false << 0 << QString();
        // A single line of 300000 characters, for a reader that might assume lines have a modest
        // length.
        QTest::newRow("no line endings") << QByteArray(300000, 'x') << false << 0 << QString();
        QTest::newRow("lone cr") << QByteArray(
            "[AXPE]\ra\rb\rc\r[AXVE]\rRTCenabled=1\rflashSize=65536\rsavetype=3")
                                 << true << 5 << QStringLiteral("clock 64K 4");
        QByteArray junk(65536, '\0');
        // The same bytes on every run, so a failure can be repeated. They begin 0, 138, 25 and
        // take values from 0 to 250, CR and LF among them. The largest product, 65535 * 7919, is
        // about 519 million and still fits an int.
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 251);
        QTest::newRow("binary junk") << junk << false << 0 << QString();
    }
    void junkSettingsFilesAreReadWithoutHarm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        QFETCH(int, sectline);
        QFETCH(QString, settings);
        fixtures::writeFile(ini(), bytes);
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(fixtures::writeRom(path("ruby.gba"), "POKEMON RUBY", "AXVE"));
        fixtures::trigger(w, "mnuFileOpen");
        QVERIFY(ui.messages.isEmpty());
        // Opening a ROM only reads the settings file. Even content that makes no sense must come
        // back byte for byte.
        QCOMPARE(fixtures::readFile(ini()), bytes);
        // Rows with found set to false make no claim about the section; for them it is enough that
        // no message came up and the file is unchanged.
        if (found) {
            QVERIFY(fixtures::record(w).hasSection);
            QCOMPARE(fixtures::record(w).sectionLine, sectline);
            QCOMPARE(shown(w), settings);
        }
    }
};

TAMSEL_TEST_MAIN(TestOpen)
#include "tst_frmmain_open.moc"
