// Input made to break the program, through the real window: huge lines, zero bytes, lone
// carriage returns, empty ROMs, archives that are not archives, archives of 65535 entries and
// entry names of 32767 bytes. None may crash or hang it, and every line of the settings file
// that a command does not replace comes back as it was.
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "userstore.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using tamsel::frmMain;

namespace {

// Feeds the window ROMs, archives and settings files with extreme or malformed contents and
// compares what it shows and what it leaves on disk. A test writes m_ini, makes the window, which
// is led to that file by the stored location, and opens a ROM by giving its path as the answer
// before triggering the command. Where the ROM is usable, a test may go on to Save or Import;
// where it is not, one message must name it and the captions must stay. Messages are searched for
// the absolute path with the platform's separators.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The 51 bytes Save writes for these values, in its own spelling of the keys. It serves both as
// the expected end of a saved file and as a settings file to start from.
const QByteArray axveSection = "[AXVE]\r\nrtcEnabled=1\r\nflashSize=65536\r\nsaveType=2\r\n";

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT

private:
    // Has to exist before path() is called, so init() makes it first and sets m_ini from it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<frmMain> window(ScriptedUserInterface &ui)
    {
        // Comes before the window is made, so that the window works on the test's file. Tests
        // declare `ui` before the window, which keeps using it, so that `ui` is destroyed last.
        tamsel::userstore::writeLocation(m_ini);
        return std::make_unique<frmMain>(ui);
    }

    void open(frmMain &w, ScriptedUserInterface &ui, const QString &file)
    {
        ui.answer(file);
        fixtures::trigger(w, "mnuFileOpen");
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ini = path(QStringLiteral("vba-over.ini"));
        TestEnvironment::instance().clearStore();
    }
    void cleanup() { m_dir.reset(); }

    void settingsFileOfOneHugeLine_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("a line with no code") << QByteArray("x");
        // It carries the code, but not in brackets at its start: not the game's header.
        QTest::newRow("a line that carries the code") << QByteArray("x[AXVE]");
    }
    void settingsFileOfOneHugeLine()
    {
        QFETCH(QByteArray, start);
        QByteArray huge = start;
        // Fills up to 104857600 bytes whatever `start` is, all of it one line with no ending.
        huge.append(100 * 1024 * 1024 - huge.size(), 'y');
        fixtures::writeFile(m_ini, huge);
        const QString rom = path(QStringLiteral("game.gba"));
        fixtures::writeRom(rom, "HUGE", "AXVE");

        ScriptedUserInterface ui;
        auto w = window(ui);
        open(*w, ui, rom);
        QCOMPARE(fixtures::caption(*w, "Label2"), QStringLiteral("AXVE"));
        // Holds for the second row too: [AXVE] stands in that line, but after an x, so it is no
        // header.
        QVERIFY(!fixtures::record(*w).hasSection);
        QCOMPARE(ui.messages, QStringList());

        fixtures::checkBox(*w, "Check1")->setChecked(true);
        // Option7 and Option3 together give flashSize=65536 and saveType=2. With no option chosen,
        // Save writes only the clock, as the row of carriage returns further down shows.
        fixtures::option(*w, "Option7")->setChecked(true);
        fixtures::option(*w, "Option3")->setChecked(true);
        fixtures::trigger(*w, "mnusave");
        QCOMPARE(ui.messages, QStringList());
        const QByteArray saved = fixtures::readFile(m_ini);
        // The 2 is the CR LF that has to end the huge line before a header can follow. Size,
        // beginning and end together fix each byte of the saved file: 104857600 + 2 + 51.
        QCOMPARE(saved.size(), huge.size() + 2 + axveSection.size());
        QVERIFY(saved.startsWith(huge));
        QVERIFY(saved.endsWith("\r\n" + axveSection));
        QVERIFY(fixtures::record(*w).hasSection);
        QCOMPARE(fixtures::record(*w).sectionLine, 2);

        // Imported over it, the huge line stays too.
        const QString config = path(QStringLiteral("game.VBC"));
        fixtures::writeFile(config, "[AXVE]\r\nRTCenabled=0\r\n");
        ui.answer(config);
        fixtures::trigger(*w, "mnuFileImport");
        QCOMPARE(ui.messages, QStringList());
        const QByteArray imported = fixtures::readFile(m_ini);
        // 22 is the length of the two imported lines, 8 + 14 bytes. They replace the saved section
        // of 51 bytes and keep the config file's spelling, RTCenabled, where Save writes
        // rtcEnabled.
        QCOMPARE(imported.size(), huge.size() + 2 + 22);
        QVERIFY(imported.startsWith(huge + "\r\n[AXVE]\r\nRTCenabled=0\r\n"));
    }

    void oddBytesComeBackAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("saved");
        // The length is given because a plain "\0" would be taken as an empty string.
        const QByteArray nul("\0", 1);
        // The header with a zero byte inside must not be taken for [AXVE], yet it ends that
        // section: it is kept, while the three settings above it move to the end with their
        // header.
        QTest::newRow("zero bytes in other lines")
            << QByteArray("AXVE")
            << "[BPEE]" + nul + "x\r\n" + nul + nul
                   + "\r\n[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\n"
                     "savetype=2\r\n[A"
                   + nul + "VE]" + nul + "\r\n"
            << true
            << "[BPEE]" + nul + "x\r\n" + nul + nul + "\r\n[A" + nul + "VE]" + nul + "\r\n"
                   + axveSection;
        // The code is compared over all four bytes. Stopping at the first zero would leave only
        // "A" and miss the section.
        QTest::newRow("zero bytes in the game code")
            << "A" + nul + nul + "E"
            << "; x\r\n[A" + nul + nul
                   + "E]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n[Z]\r\n"
            << true
            << "; x\r\n[Z]\r\n[A" + nul + nul
                   + "E]\r\nrtcEnabled=1\r\nflashSize=65536\r\nsaveType=2\r\n";
        // The last line, x, has no ending, so Save gives it a CR, the ending the file uses, before
        // it adds the section. The empty line after [BPEE] stays.
        QTest::newRow("lone carriage returns")
            << QByteArray("AXVE")
            << QByteArray(
                   "[BPEE]\rRTCenabled=0\r\r[AXVE]\rRTCenabled=1\rflashSize=65536\rsavetype=2\r"
                   "[BPRE]\rx")
            << true
            << QByteArray(
                   "[BPEE]\rRTCenabled=0\r\r[BPRE]\rx\r[AXVE]\rrtcEnabled=1\rflashSize=65536\r"
                   "saveType=2\r");
        // 5000 empty lines and no section. All are kept, and the new section holds only the clock,
        // as no option was chosen.
        QTest::newRow("only carriage returns")
            << QByteArray("AXVE") << QByteArray(5000, '\r') << false
            << QByteArray(5000, '\r') + "[AXVE]\rrtcEnabled=0\r";
        // LF then CR is two endings: the empty lines between are passed over.
        QTest::newRow("line feed then carriage return")
            << QByteArray("AXVE")
            << QByteArray("# a\n\r[AXVE]\n\rRTCenabled=1\n\rflashSize=65536\n\rsavetype=2\n\r# b")
            << true
            << QByteArray("# a\n\r\r# b\n[AXVE]\nrtcEnabled=1\nflashSize=65536\nsaveType=2\n");
    }
    void oddBytesComeBackAsTheyWere()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, settings);
        QFETCH(bool, found);
        QFETCH(QByteArray, saved);
        fixtures::writeFile(m_ini, settings);
        const QString rom = path(QStringLiteral("game.gba"));
        fixtures::writeRom(rom, "ODD", code);

        ScriptedUserInterface ui;
        auto w = window(ui);
        open(*w, ui, rom);
        QCOMPARE(fixtures::record(*w).hasSection, found);
        // No control is touched, so the values written are those just read from the file; only the
        // spelling of the keys and the place of the section may change.
        fixtures::trigger(*w, "mnusave");
        QCOMPARE(ui.messages, QStringList());
        QCOMPARE(fixtures::readFile(m_ini), saved);
    }

    void unusableRomLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a ROM of 0 bytes") << QStringLiteral("empty.gba") << QByteArray();
        // The game code takes bytes 0xAC to 0xAF, so a file of 0xAE bytes has only its first two
        // letters.
        QTest::newRow("a ROM that ends inside the code")
            << QStringLiteral("short.gba") << fixtures::romImage("SHORT", "AXVE").left(0xAE);
        QTest::newRow("a .zip of 0 bytes") << QStringLiteral("empty.zip") << QByteArray();
        QTest::newRow("a .zip that is text")
            << QStringLiteral("text.zip")
            << QByteArray("this is not an archive, only text\r\n").repeated(50);
        QTest::newRow("a .zip that is text naming a ROM")
            << QStringLiteral("named.zip") << QByteArray(40, 'x') + "game.gba and more text";
        // 300 bytes keep the local header and the start of the stored ROM. A zip has its central
        // directory at the end, and that is cut off.
        QTest::newRow("a .zip with a local header but no directory")
            << QStringLiteral("cut.zip")
            << fixtures::storedZip({{"game.gba", fixtures::romImage("CUT", "AXVE")}}).left(300);
        QTest::newRow("an entry name of 32767 bytes with no .gba")
            << QStringLiteral("long.zip")
            << fixtures::storedZip({{QByteArray(32767, 'a'), "data"}});
        // 32763 + 4 = 32767 bytes. The entry is a whole ROM image and its name ends in .gba, and
        // still the row expects a refusal.
        QTest::newRow("an entry name of 32767 bytes ending in .gba")
            << QStringLiteral("longrom.zip")
            << fixtures::storedZip(
                   {{QByteArray(32763, 'a') + ".gba", fixtures::romImage("LONG", "AXVE")}});
        // 32764 + 4 = 32768, so the first 32767 bytes of the name end in ".gb".
        QTest::newRow("an entry name whose .gba ends past 32767 bytes")
            << QStringLiteral("toolong.zip")
            << fixtures::storedZip(
                   {{QByteArray(32764, 'a') + ".gba", fixtures::romImage("LONG", "AXVE")}});
        QList<fixtures::ZipEntry> many;
        // 65535 is the highest number the 16-bit entry count of a zip can hold.
        for (int i = 0; i < 65535; ++i)
            many.append({"e" + QByteArray::number(i) + ".txt", QByteArray::number(i)});
        QTest::newRow("65535 entries, none a ROM")
            << QStringLiteral("many.zip") << fixtures::storedZip(many);
    }
    void unusableRomLeavesTheWindowAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // The file has a section for AXVE, the code in the damaged ROM images, so a window that
        // took the code anyway would find it and fail the hasSection check.
        fixtures::writeFile(m_ini, axveSection);
        const QString rom = path(name);
        fixtures::writeFile(rom, bytes);

        ScriptedUserInterface ui;
        auto w = window(ui);
        open(*w, ui, rom);
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages.first().contains(native(rom)), qPrintable(ui.messages.first()));
        // These are the captions of a window with no game open.
        QCOMPARE(fixtures::caption(*w, "Label1"), QStringLiteral("Game Name"));
        QCOMPARE(fixtures::caption(*w, "Label2"), QStringLiteral("Game Code"));
        QVERIFY(!fixtures::record(*w).hasSection);
        QCOMPARE(fixtures::readFile(m_ini), axveSection);
        QCOMPARE(fixtures::readFile(rom), bytes);
    }

    void archiveOf65535EntriesOpensItsFirstRom()
    {
        fixtures::writeFile(m_ini, axveSection);
        QList<fixtures::ZipEntry> entries{{"game.gba", fixtures::romImage("MANYENTRIES", "AXVE")}};
        // Starts at 1 because the ROM is the first entry: 1 + 65534 makes 65535.
        for (int i = 1; i < 65535; ++i)
            entries.append({"e" + QByteArray::number(i) + ".txt", QByteArray::number(i)});
        const QString archive = path(QStringLiteral("many.zip"));
        fixtures::writeFile(archive, fixtures::storedZip(entries));

        ScriptedUserInterface ui;
        auto w = window(ui);
        open(*w, ui, archive);
        QCOMPARE(ui.messages, QStringList());
        // The title field has 12 bytes and the name 11 letters, so the caption ends with the zero
        // that fills the field.
        QCOMPARE(fixtures::caption(*w, "Label1"), QStringLiteral("MANYENTRIES") + QChar(0));
        QCOMPARE(fixtures::caption(*w, "Label2"), QStringLiteral("AXVE"));
        QVERIFY(fixtures::record(*w).hasSection);
        QVERIFY(fixtures::checkBox(*w, "Check1")->isChecked());
        QVERIFY(fixtures::option(*w, "Option3")->isChecked());
        // The record keeps the path of the archive that was chosen, not the name of the entry
        // inside it.
        QCOMPARE(fixtures::record(*w).chosenRom, archive);
    }
};

TAMSEL_TEST_MAIN(TestHostileInput)

#include "tst_hostileinput.moc"
