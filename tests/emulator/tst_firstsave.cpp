// A new player's first save, through the real window and then the real emulators: from an
// empty home folder, choose the build, open the ROM, do only what the panel's second line says,
// and the emulator, started from a folder of its own, reads the settings and writes a save of
// the size the ROM needs. And a settings file where the build does not look is said to be one,
// which the emulator confirms.
#include "emulatorpanel.h"
#include "fixtures.h"
#include "flashwriter.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "visualboyadvance.h"
#include "windowcontrols.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using tamsel::frmMain;

namespace {

constexpr int runMilliseconds = 3000;
constexpr int attempts = 4; // 1.8 now and then writes no save file in time

QString home()
{
    return TestEnvironment::instance().home();
}

// An empty home folder as far as the emulators and Tamsel go.
void emptyHome()
{
    TestEnvironment::instance().clearStore();
    for (const char *folder :
         {".vba", ".config/visualboyadvance-m", ".config/mgba", ".local/share/visualboyadvance-m"})
        QDir(home() + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
    QFile::remove(home() + QStringLiteral("/vba-over.ini"));
}

void choose(frmMain &window, const char *build)
{
    QAction *action = window.findChild<QAction *>(QStringLiteral("mnuEmulator_") + build);
    QVERIFY(action);
    action->trigger();
}

// Does what the panel's second line says, one step at a time, until it says there is nothing
// to do; the steps taken, by their words.
QStringList followThePanel(frmMain &window)
{
    auto *action = window.findChild<QLabel *>(QStringLiteral("lblAction"));
    QStringList steps;
    for (int step = 0; step < 4 && action; ++step) {
        const QString said = action->text();
        steps << said;
        if (said == QLatin1String("Nothing to do."))
            break;
        if (said.contains(QLatin1String("\"Use the ROM's settings\"")))
            window.findChild<QPushButton *>(QStringLiteral("cmdUseRom"))->click();
        else if (said.contains(QLatin1String("\"Use the File It Reads\"")))
            window.findChild<QPushButton *>(QStringLiteral("cmdUseFileItReads"))->click();
        if (said.contains(QLatin1String("File > Save")))
            window.findChild<QAction *>(QStringLiteral("mnusave"))->trigger();
        else if (!said.contains(QLatin1String("\"")))
            break; // nothing this loop knows how to do
    }
    return steps;
}

} // namespace

class TestFirstSave : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    std::unique_ptr<realreader::VirtualDisplays> m_displays;

    // A folder of its own for the emulator to start in, and the ROM in another.
    QString freshFolder(const QString &name) const
    {
        const QString folder = m_root.filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }
    QString writeRom(const QString &name, const QByteArray &rom) const
    {
        const QString path = freshFolder(QStringLiteral("roms-") + name) + QStringLiteral("/")
                             + name + QStringLiteral(".gba");
        fixtures::writeFile(path, rom);
        return path;
    }

    // Runs 1.8 until it writes a save file, at most `attempts` times; what the file shows.
    realreader::SaveSeen run18(const QString &rom)
    {
        realreader::Vba18Run run{freshFolder(QStringLiteral("start")), rom, home()};
        for (int attempt = 0; attempt < attempts; ++attempt) {
            QFile::remove(run.savePath());
            realreader::runVba18({run}, m_displays->names(), runMilliseconds);
            if (QFile::exists(run.savePath()))
                break;
        }
        return realreader::saveSeen(run.savePath());
    }

private slots:
    void initTestCase()
    {
        m_displays = std::make_unique<realreader::VirtualDisplays>(1);
        if (m_displays->names().isEmpty())
            QSKIP(qPrintable(m_displays->failure()));
    }
    void init() { emptyHome(); }
    void cleanupTestCase() { emptyHome(); }

    // VisualBoyAdvance 1.8 from an empty home: the panel leads to ~/.vba/vba-over.ini, and the
    // game gets flash 128K.
    void vba18FromAnEmptyHome()
    {
        if (realreader::vba18Program().isEmpty())
            QSKIP("VisualBoyAdvance is not installed (Debian's package visualboyadvance)");
        const QString rom =
            writeRom(QStringLiteral("big"),
                     fixtures::flashWriterRom("ZZZE", {{"FLASH1M_V103", 0x1000}}, "SAVE WRITER"));
        ScriptedUserInterface ui;
        frmMain window(ui);
        choose(window, "vba-1.8");
        ui.answer(rom);
        window.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
        const QStringList steps = followThePanel(window);
        QCOMPARE(steps.last(), QStringLiteral("Nothing to do."));
        QVERIFY2(steps.size() > 1, qPrintable(steps.join(QLatin1Char('|'))));
        QCOMPARE(ui.messages,
                 QStringList{"Click setup to choose the location of VBA-over.ini from File:Setup"});
        const QString ini = home() + QStringLiteral("/.vba/vba-over.ini");
        QVERIFY(QFile::exists(ini));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblVerdict"))->text(),
                 QStringLiteral("Will save: Flash 128K without the clock, as the ROM needs."));
        QCOMPARE(realreader::saveSeenName(run18(rom)),
                 realreader::saveSeenName(realreader::SaveSeen::Flash128K));
    }

    // A settings file in the home folder is not read (the emulator gives flash 64K) and Tamsel
    // says so; the same section in ~/.vba is read (flash 128K), and Tamsel says that.
    void vba18ReadsOnlyItsOwnPlaces_data()
    {
        QTest::addColumn<QString>("file"); // below the home folder
        QTest::addColumn<bool>("read");
        QTest::newRow("the home folder") << "vba-over.ini" << false;
        QTest::newRow("~/.vba") << ".vba/vba-over.ini" << true;
    }
    void vba18ReadsOnlyItsOwnPlaces()
    {
        if (realreader::vba18Program().isEmpty())
            QSKIP("VisualBoyAdvance is not installed (Debian's package visualboyadvance)");
        QFETCH(QString, file);
        QFETCH(bool, read);
        const QString ini = home() + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(ini).absolutePath());
        fixtures::writeFile(ini, "; the player's own\r\n");
        fixtures::storeLocation(ini);
        const QString rom =
            writeRom(QStringLiteral("placed"),
                     fixtures::flashWriterRom("ZZZE", {{"FLASH1M_V103", 0x1000}}, "SAVE WRITER"));
        ScriptedUserInterface ui;
        frmMain window(ui);
        choose(window, "vba-1.8");
        ui.answer(rom);
        window.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
        fixtures::option(window, "Option4")->setChecked(true);
        fixtures::option(window, "Option8")->setChecked(true);
        window.findChild<QAction *>(QStringLiteral("mnusave"))->trigger();
        QCOMPARE(ui.messages, QStringList());
        QVERIFY(fixtures::readFile(ini).contains("[ZZZE]"));

        const QString verdict = window.findChild<QLabel *>(QStringLiteral("lblVerdict"))->text();
        const QString first =
            fixtures::emulatorPanel(window)->txtEmulator->toPlainText().section('\n', 0, 0);
        if (read) {
            QCOMPARE(verdict,
                     QStringLiteral("Will save: Flash 128K without the clock, as the ROM needs."));
            QVERIFY2(first.startsWith(QStringLiteral("VisualBoyAdvance 1.8 (Linux) reads the "
                                                     "settings file in use, %1.")
                                          .arg(QDir::toNativeSeparators(ini))),
                     qPrintable(first));
        } else {
            QCOMPARE(verdict, QStringLiteral("This emulator does not read the settings file in "
                                             "use: the game gets Flash 64K without the clock, not "
                                             "the Flash 128K without the clock it needs."));
            QVERIFY2(first.contains(
                         QStringLiteral("does not read %1: it reads %2/.vba/"
                                        "vba-over.ini, which is not there yet.")
                             .arg(QDir::toNativeSeparators(ini), QDir::toNativeSeparators(home()))),
                     qPrintable(first));
            QVERIFY(
                !window.findChild<QPushButton *>(QStringLiteral("cmdUseFileItReads"))->isHidden());
        }
        QCOMPARE(realreader::saveSeenName(run18(rom)),
                 realreader::saveSeenName(read ? realreader::SaveSeen::Flash128K
                                               : realreader::SaveSeen::Flash64K));
    }

    // mgba-sdl from an empty home: "Use the ROM's settings" and File > Save write mGBA's own
    // config.ini, and a ROM that names FLASH1M_V103 and SIIRTC_V001 gets flash 128K with its
    // clock: a 131088-byte save.
    void mgbaFromAnEmptyHome()
    {
        if (realreader::mgbaProgram().isEmpty())
            QSKIP("mGBA is not installed (Debian's package mgba-sdl)");
        const QString rom = writeRom(
            QStringLiteral("clock"),
            fixtures::flashWriterRom("ZZZE", {{"FLASH1M_V103", 0x1000}, {"SIIRTC_V001", 0x1040}},
                                     "SAVE WRITER"));
        ScriptedUserInterface ui;
        frmMain window(ui);
        choose(window, "mgba");
        QVERIFY(fixtures::action(window, "mnuSaveForMgba")->isChecked());
        ui.answer(rom);
        window.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
        const QStringList steps = followThePanel(window);
        QCOMPARE(steps.first(),
                 QStringLiteral("Press \"Use the ROM's settings\", then choose File > Save."));
        QCOMPARE(steps.last(), QStringLiteral("Nothing to do."));
        QVERIFY(ui.questions.isEmpty());
        const QString config = home() + QStringLiteral("/.config/mgba/config.ini");
        QVERIFY2(fixtures::readFile(config).contains("[override.ZZZE]\nsavetype=FLASH1M\n"
                                                     "hardware=1\n"),
                 fixtures::readFile(config).constData());
        const QString save = QFileInfo(rom).absolutePath() + QStringLiteral("/clock.sav");
        for (int attempt = 0; attempt < attempts && !QFile::exists(save); ++attempt)
            realreader::runMgba(freshFolder(QStringLiteral("start")), home(), rom,
                                m_displays->names().first(), runMilliseconds);
        QCOMPARE(QFileInfo(save).size(), qint64(131072 + 16));
    }
};

TAMSEL_TEST_MAIN(TestFirstSave)
#include "tst_firstsave.moc"
