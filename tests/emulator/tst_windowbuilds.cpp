// The emulator build in the real window: chosen in the Emulator menu and kept in the per-user
// store, named first in the panel, the button per build, and the panel's two save-file commands
// asked first through the dialog seam.
#include "emulatorpanel.h"
#include "fixtures.h"
#include "flashwriter.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "windowfixture.h"

#include "emulator/settingsplaces.h"
#include "game/messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

using fixtures::readFile;
using fixtures::writeFile;
using tamsel::frmMain;

namespace {

// A patched game whose title the detection reads as a plain FLASH: its ROM names flash 128K
// and the clock, the detection gives flash 64K.
QByteArray hackRom()
{
    return fixtures::flashWriterRom("BPRE", {{"FLASH1M_V103", 0x1000}, {"SIIRTC_V001", 0x1040}},
                                    "FLASHEEP");
}

#ifndef _WIN32
// A file by the bytes of its name, which need not be valid in the file-name encoding.
bool writeByName(const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, bytes.constData(), std::size_t(bytes.size())) == ssize_t(bytes.size());
    return ::close(fd) == 0 && written;
}

QByteArray readByName(const QByteArray &name)
{
    QByteArray bytes;
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0)
        return "(no such file)";
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(got));
    ::close(fd);
    return bytes;
}

// The names in a folder as the system stores them, sorted; Qt's listing leaves out a name that
// is not valid in the file-name encoding.
QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name = entry->d_name;
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}
#endif

} // namespace

class TestWindowBuilds : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::WindowFixture> m_t;

    frmMain &window() { return m_t->window; }
    tamsel::EmulatorPanel &panel() { return *fixtures::emulatorPanel(m_t->window); }
    QStringList lines() { return panel().txtEmulator->toPlainText().split(QLatin1Char('\n')); }

    void choose(const QString &build)
    {
        auto *action = window().findChild<QAction *>(QStringLiteral("mnuEmulator_") + build);
        QVERIFY(action);
        action->trigger();
    }
    QString rom() const { return m_t->work.path(QStringLiteral("hack.gba")); }
    QString sav() const { return m_t->work.path(QStringLiteral("hack.sav")); }
    void openHack()
    {
        writeFile(rom(), hackRom());
        m_t->ui.answer(rom());
        fixtures::trigger(window(), "mnuFileOpen");
        QCOMPARE(m_t->ui.messages, QStringList());
    }

private slots:
    void init()
    {
        TestEnvironment::instance().clearStore();
        m_t = std::make_unique<fixtures::WindowFixture>();
        writeFile(m_t->work.ini(), "[AXVE]\r\nsaveType=3\r\n");
    }
    void cleanup() { m_t.reset(); }

    void theChoiceIsKeptAndNamedFirst()
    {
        TAMSEL_SKIP_WHERE_NO_PLACE("vbam-2.2");
        openHack();
        const QString ini = QDir::toNativeSeparators(m_t->work.ini());
        QCOMPARE(
            lines().first(),
            QStringLiteral("VBA-M 2.1.6 – 2.2.3 reads the settings file in use, %1.").arg(ini));
        QVERIFY(lines().contains("For VBA-M 2.1.6 – 2.2.3 (the emulator's Help > About says which "
                                 "version you have). Run here: 2.2.3; that 2.1.6 to 2.2.2 do the "
                                 "same is read from the source."));
        QVERIFY(!TestEnvironment::store().contains(QStringLiteral("Settings/Emulator")));

        choose(QStringLiteral("vba-1.8"));
        QCOMPARE(TestEnvironment::store().value(QStringLiteral("Settings/Emulator")).toString(),
                 QStringLiteral("vba-1.8"));
        // The file in use is VBA-M's: 1.8 does not read it, and says which one it reads.
        QCOMPARE(lines().first(),
                 QStringLiteral("VisualBoyAdvance 1.8 (Linux) does not read %1: it reads "
                                "%2/.vba/vba-over.ini, which is not there yet. Nothing in the "
                                "file in use reaches the game; what follows is what it does with "
                                "no settings file. A vba-over.ini in the folder you start it "
                                "from would be read instead.")
                     .arg(ini, QDir::toNativeSeparators(TestEnvironment::instance().home())));
        QVERIFY(!lines().filter("For VisualBoyAdvance 1.8 (Linux) (the first line").isEmpty());
        // 1.8 keeps its save files in ~/.vba.
        QVERIFY(panel().txtEmulator->toPlainText().contains(
            QStringLiteral("No save file yet at %1.")
                .arg(QDir::toNativeSeparators(TestEnvironment::instance().home()
                                              + QStringLiteral("/.vba/hack.sav")))));

        // A new window starts with the build chosen last.
        ScriptedUserInterface ui;
        frmMain again(ui);
        QVERIFY(again.findChild<QAction *>(QStringLiteral("mnuEmulator_vba-1.8"))->isChecked());
        QVERIFY(!again.findChild<QAction *>(QStringLiteral("mnuEmulator_vbam-2.2"))->isChecked());
    }

    // From an empty store the panel's first line asks for the emulator, before a game and with
    // one open; once a build is chosen, and in a window started after, it asks for a game.
    void theFirstLineAsksForTheEmulatorFirst()
    {
        const QString chooseFirst = QStringLiteral("Choose your emulator in the Emulator menu.");
        const QString openAGame =
            QStringLiteral("Open a game to see what the emulator will do with it.");
        TestEnvironment::instance().clearStore();
        {
            ScriptedUserInterface ui;
            frmMain w(ui);
            QCOMPARE(ui.messages, QStringList{"Click setup to choose the location of "
                                              "VBA-over.ini from File:Setup"});
            auto *verdict = w.findChild<QLabel *>(QStringLiteral("lblVerdict"));
            QCOMPARE(verdict->text(), chooseFirst);
            QVERIFY(w.findChild<QLabel *>(QStringLiteral("lblVerdictIcon"))->isHidden());
            // Start-up makes no box for details nobody has yet.
            QVERIFY(!w.findChild<QPlainTextEdit *>(QStringLiteral("txtEmulator")));

            w.findChild<QAction *>(QStringLiteral("mnuEmulator_vbam-2.2"))->trigger();
            QCOMPARE(verdict->text(), openAGame);
            QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblAction"))->text(), QString());
        }
        {
            ScriptedUserInterface ui;
            frmMain w(ui);
            QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblVerdict"))->text(), openAGame);
        }

        // With a game open and still no build chosen, the verdict speaks of the default build
        // after the same request.
        TestEnvironment::instance().clearStore();
        ScriptedUserInterface ui;
        frmMain w(ui);
        writeFile(rom(), hackRom());
        ui.answer(rom());
        w.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
        auto *verdict = w.findChild<QLabel *>(QStringLiteral("lblVerdict"));
        QVERIFY2(
            verdict->text().startsWith(chooseFirst
                                       + QStringLiteral(" Until then this speaks of VBA-M 2.1.6 – "
                                                        "2.2.3: ")),
            qPrintable(verdict->text()));
        QVERIFY(!w.findChild<QLabel *>(QStringLiteral("lblVerdictIcon"))->isHidden());
        w.findChild<QAction *>(QStringLiteral("mnuEmulator_vbam-2.2"))->trigger();
        QVERIFY2(!verdict->text().contains(chooseFirst), qPrintable(verdict->text()));
    }
    // Where a section cannot give the game what its ROM names, the button is off and the panel
    // says what does; on a build where it can, the button sets it.
    void theButtonPerBuild()
    {
        openHack();
        QVERIFY(!panel().cmdUseRom->isEnabled());
        QVERIFY2(
            !lines()
                 .filter(
                     "\"Use the ROM's settings\" is off: this build applies a section's size and "
                     "clock only with a save type other than Automatic among its own options. "
                     "What gives it: a section as \"Use the ROM's settings\" would write it, once "
                     "you set Options > Game Boy Advance > Save type to Flash, then this "
                     "section's size and clock apply;")
                 .isEmpty(),
            qPrintable(lines().join('\n')));
        QVERIFY(!panel().cmdEmptySave->isHidden());

        for (const char *build : {"vbam-next", "vbam-sdl", "vba-1.8"}) {
            choose(QLatin1String(build));
            QVERIFY2(panel().cmdUseRom->isEnabled(), build);
            QVERIFY(panel().cmdEmptySave->isHidden());
        }
        QTest::mouseClick(panel().cmdUseRom, Qt::LeftButton);
        QVERIFY(fixtures::option(window(), "Option4")->isChecked());
        QVERIFY(fixtures::option(window(), "Option8")->isChecked());
        QVERIFY(fixtures::checkBox(window(), "Check1")->isChecked());
        QVERIFY(!panel().txtEmulator->toPlainText().contains(QLatin1String("differ from the ROM")));
    }

    void anEmpty128KSaveFileIsAskedForAndOnlyEverNew()
    {
        openHack();
        QVERIFY(!panel().cmdEmptySave->isHidden());

        m_t->ui.answerQuestion(false);
        QTest::mouseClick(panel().cmdEmptySave, Qt::LeftButton);
        QCOMPARE(m_t->ui.questions.size(), 1);
        QVERIFY2(m_t->ui.questions.first().contains(QDir::toNativeSeparators(sav())),
                 qPrintable(m_t->ui.questions.first()));
        QVERIFY(!QFile::exists(sav()));

        m_t->ui.answerQuestion(true);
        QTest::mouseClick(panel().cmdEmptySave, Qt::LeftButton);
        QCOMPARE(readFile(sav()), QByteArray(131072, '\xff'));
        QCOMPARE(m_t->ui.messages, QStringList());
        // The panel looked again: flash 128K by the save file's size, and nothing more to offer.
        QVERIFY(panel().cmdEmptySave->isHidden());
        QVERIFY2(panel().txtEmulator->toPlainText().contains(
                     "holds 131072 bytes. Its size gives Flash 128K whatever is set."),
                 qPrintable(panel().txtEmulator->toPlainText()));
        QVERIFY(m_t->ui.questions.size() == 2 && !m_t->ui.unansweredDialog);
    }

    void mgbaSaveIsMadeReadableAskedFirst()
    {
        const QByteArray original = QByteArray(131072, '\x11') + QByteArray(16, '\x22');
        writeFile(sav(), original);
        openHack();
        QVERIFY(!panel().cmdReadableSave->isHidden());
        QVERIFY(panel().txtEmulator->toPlainText().contains(QLatin1String("mGBA's save")));

        m_t->ui.answerQuestion(false);
        QTest::mouseClick(panel().cmdReadableSave, Qt::LeftButton);
        QCOMPARE(readFile(sav()), original);
        QVERIFY(!QFile::exists(sav() + QStringLiteral(".mgba")));

        // A file of the kept copy's name already there: never replaced, and said so.
        writeFile(sav() + QStringLiteral(".mgba"), "older");
        m_t->ui.answerQuestion(true);
        QTest::mouseClick(panel().cmdReadableSave, Qt::LeftButton);
        QCOMPARE(m_t->ui.messages.size(), 1);
        QVERIFY2(m_t->ui.messages.first().contains(QLatin1String("already there")),
                 qPrintable(m_t->ui.messages.first()));
        QCOMPARE(readFile(sav() + QStringLiteral(".mgba")), QByteArray("older"));
        QCOMPARE(readFile(sav()), original);

        QVERIFY(QFile::remove(sav() + QStringLiteral(".mgba")));
        m_t->ui.answerQuestion(true);
        QTest::mouseClick(panel().cmdReadableSave, Qt::LeftButton);
        QCOMPARE(m_t->ui.messages.size(), 1);
        QCOMPARE(readFile(sav()), original.left(131072));
        QCOMPARE(readFile(sav() + QStringLiteral(".mgba")), original);
        QVERIFY(panel().cmdReadableSave->isHidden());
        QCOMPARE(m_t->ui.questions.size(), 3);
    }

    // A ROM whose name is Latin-1 bytes, opened through the dialog by those bytes: the panel
    // looks for the save file by the name the emulator builds from them, and a command writes
    // that name or none; never one whose bytes a text conversion replaced.
    void theSaveFileCommandsKeepTheRomsOwnBytes_data()
    {
        QTest::addColumn<QString>("command"); // the panel's button
        QTest::addColumn<QByteArray>("saveBefore");
        QTest::addColumn<QByteArray>("saveAfter");
        QTest::addColumn<QString>("message"); // a part of the one message; empty for none

        const QByteArray mgbaSave = QByteArray(131072, '\x11') + QByteArray(16, '\x22');
        QTest::newRow("an empty 128K save file is made by the ROM's bytes")
            << "cmdEmptySave" << QByteArray() << QByteArray(131072, '\xff') << QString();
        // The replace names its files by text, which cannot hold this name: refused, and said.
        QTest::newRow("a save file named so is not replaced by another name")
            << "cmdReadableSave" << mgbaSave << mgbaSave
            << "its name is not valid in the file-name encoding (";
    }

    void theSaveFileCommandsKeepTheRomsOwnBytes()
    {
#ifdef _WIN32
        QSKIP("every file name is text on Windows: there are no bytes a name could lose");
#else
        QFETCH(QString, command);
        QFETCH(QByteArray, saveBefore);
        QFETCH(QByteArray, saveAfter);
        QFETCH(QString, message);

        const QByteArray folder = QFile::encodeName(m_t->work.path(QStringLiteral("latin1")));
        QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
        // QTemporaryDir does not see these names, so they are removed here by their bytes.
        const auto removeAll = qScopeGuard([&] {
            for (const QByteArray &name : namesIn(folder))
                ::unlink((folder + '/' + name).constData());
            ::rmdir(folder.constData());
        });
        const QByteArray romName = "caf\xe9-latin1.gba";
        const QByteArray saveName = "caf\xe9-latin1.sav";
        QVERIFY(writeByName(folder + '/' + romName, hackRom()));
        if (!saveBefore.isNull())
            QVERIFY(writeByName(folder + '/' + saveName, saveBefore));

        m_t->ui.answer(tamsel::FilePath::ofBytes(folder + '/' + romName));
        fixtures::trigger(window(), "mnuFileOpen");
        QCOMPARE(m_t->ui.messages, QStringList());
        auto *button = window().findChild<QPushButton *>(command);
        QVERIFY(button);
        QVERIFY2(!button->isHidden(), qPrintable(panel().txtEmulator->toPlainText()));

        m_t->ui.answerQuestion(true);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_t->ui.questions.size(), 1);
        if (message.isEmpty()) {
            QCOMPARE(m_t->ui.messages, QStringList());
        } else {
            QCOMPARE(m_t->ui.messages.size(), 1);
            QVERIFY2(m_t->ui.messages.first().contains(message)
                         && m_t->ui.messages.first().contains(QStringLiteral("caf%E9-latin1.sav")),
                     qPrintable(m_t->ui.messages.first()));
        }
        QCOMPARE(namesIn(folder), (QList<QByteArray>{romName, saveName}));
        QCOMPARE(readByName(folder + '/' + saveName), saveAfter);
#endif
    }

    // The wx build's vbam.ini in its own folder is read, and never written; one beside a
    // settings file elsewhere is not the build's.
    void theBuildsOwnOptionsInItsOwnFolder()
    {
        TAMSEL_SKIP_WHERE_NO_PLACE("vbam-2.2");
        const QString vbam = QFileInfo(m_t->work.ini()).dir().filePath(QStringLiteral("vbam.ini"));
        const QByteArray options = "[preferences]\nsaveType=3\nflashSize=1\nrtcEnabled=1\n";
        writeFile(vbam, options);
        const QString elsewhere = m_t->work.path(QStringLiteral("vba-over.ini"));
        writeFile(m_t->work.path(QStringLiteral("vbam.ini")), "[preferences]\nsaveType=2\n");
        for (const QString &inUse : {m_t->work.ini(), elsewhere}) {
            fixtures::storeLocation(inUse);
            ScriptedUserInterface ui;
            frmMain w(ui);
            writeFile(rom(), hackRom());
            ui.answer(rom());
            fixtures::trigger(w, "mnuFileOpen");
            const QString text = fixtures::emulatorPanel(w)->txtEmulator->toPlainText();
            QVERIFY2(text.contains("It will give the game Flash 128K with the clock on, by its own "
                                   "save type option for all games."),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Its own options come from its vbam.ini (%1).")
                                       .arg(QDir::toNativeSeparators(vbam))),
                     qPrintable(text));
        }
        QCOMPARE(readFile(vbam), options);
    }

    // VisualBoyAdvance 1.8 for Windows reads the file beside its .exe, a folder Tamsel has not
    // seen: with nothing stored the window uses no file there and says Setup is the way, Save
    // writes nothing, and Setup opens in the home folder. On Linux, where its places are not
    // known, the panel says so of VBA-M's file in use.
    void whereTheBuildsFileIsNotKnown()
    {
        TestEnvironment::instance().clearStore();
        // The fixture's own file, where no place of a build is known: not one the window made.
        QFile::remove(m_t->work.ini());
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.findChild<QAction *>(QStringLiteral("mnuEmulator_vba-1.8-windows"))->trigger();
        const tamsel::Build &build = *tamsel::findBuild("vba-1.8-windows");
        const tamsel::PlaceEnvironment here = tamsel::currentPlaceEnvironment();
        const QString inUse = tamsel::defaultSettingsFile(build, here);
        const tamsel::SettingsFileRead read = tamsel::settingsFileRead(build, inUse, here);
        writeFile(rom(), hackRom());
        ui.answer(rom());
        w.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
        const QString first = w.findChild<QPlainTextEdit *>(QStringLiteral("txtEmulator"))
                                  ->toPlainText()
                                  .split(QLatin1Char('\n'))
                                  .first();
        const QString action = w.findChild<QLabel *>(QStringLiteral("lblAction"))->text();
        if (here.platform == tamsel::Platform::Windows) {
            QCOMPARE(int(read.state), int(tamsel::SettingsFileRead::State::BesideProgram));
            QCOMPARE(inUse, QString());
            QVERIFY2(first.startsWith("VisualBoyAdvance 1.8 (Windows) reads the vba-over.ini in "
                                      "the folder of its own program (its .exe)"),
                     qPrintable(first));
            QVERIFY2(first.endsWith("choose that file with File > Setup; until then no file is "
                                    "in use."),
                     qPrintable(first));
            QVERIFY2(action.startsWith("Choose the vba-over.ini VisualBoyAdvance 1.8 (Windows) "
                                       "reads with File > Setup"),
                     qPrintable(action));
            // Save has no file to write: it says to choose one, and makes none.
            const QStringList before = ui.messages;
            w.findChild<QAction *>(QStringLiteral("mnusave"))->trigger();
            QCOMPARE(
                ui.messages.mid(before.size()),
                QStringList{QString::fromUtf8(tamsel::message::chooseLocation.data(),
                                              qsizetype(tamsel::message::chooseLocation.size()))});
            QDirIterator made(TestEnvironment::instance().home(), {QStringLiteral("vba-over.ini")},
                              QDir::Files, QDirIterator::Subdirectories);
            QVERIFY2(!made.hasNext(), qPrintable(made.hasNext() ? made.next() : QString()));
        } else {
            QCOMPARE(int(read.state), int(tamsel::SettingsFileRead::State::NotKnown));
            QVERIFY(!inUse.isEmpty());
            QCOMPARE(first, QStringLiteral("Where VisualBoyAdvance 1.8 (Windows) looks for the "
                                           "settings file was not tried here; what follows takes "
                                           "%1 as the file it reads.")
                                .arg(inUse));
        }
        // Setup opens where the product says: the file where one is known, else the home folder
        // with no name in it.
        ui.answer(QString());
        w.findChild<QAction *>(QStringLiteral("mnusetup"))->trigger();
        QCOMPARE(ui.dialogs.last().start, tamsel::setupStart(build, here));
        if (inUse.isEmpty())
            QCOMPARE(QFileInfo(ui.dialogs.last().start).fileName(), QString());
        else
            QCOMPARE(ui.dialogs.last().start, inUse);
    }

    // The panel's first two lines for each build, whether it reads the file in use, reads
    // another, or finds no file at all, and whether the game will save as its ROM needs.
    void firstTwoLines_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("rom");   // "hack": needs 128K with the clock; "small": 64K
        QTest::addColumn<QString>("state"); // "read", "not read", "no file"
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("action"); // "READS" stands for the file the build reads
        const QString hackNeeds = "Flash 128K with the clock";
        const QString smallNeeds = "Flash 64K without the clock";
        const auto will = [](const QString &gets) {
            return QStringLiteral("Will save: %1, as the ROM needs.").arg(gets);
        };
        const auto willNot = [](const QString &needs, const QString &gets) {
            return QStringLiteral(
                       "Will not save as the ROM needs: it needs %1; this build gives %2.")
                .arg(needs, gets);
        };
        const auto notRead = [](const QString &gets, const QString &needs) {
            return QStringLiteral("This emulator does not read the settings file in use: the game "
                                  "gets %1%2")
                .arg(gets, needs.isEmpty() ? QStringLiteral(".")
                                           : QStringLiteral(", not the %1 it needs.").arg(needs));
        };
        const QString nothing = "Nothing to do.";
        const QString useRom = "Press \"Use the ROM's settings\", then choose File > Save.";
        const QString empty128 = "Press \"Make an empty 128K save file\" before you play.";
        const QString useFile = "Press \"Use the File It Reads\" to make READS the settings file "
                                "in use (File > Save creates it).";
        const QString detected = "Flash 64K with the clock"; // the title read as a plain FLASH
        const auto rows = [&](const char *build, const QString &hackRead, const QString &hackAction,
                              const QString &smallRead, const QString &smallAction,
                              const QString &hackFirst) {
            const auto row = [&](const char *rom, const char *state, const QString &verdict,
                                 const QString &action) {
                QTest::addRow("%s, %s, %s", build, rom, state)
                    << build << rom << state << verdict << action;
            };
            row("hack", "read", hackRead, hackAction);
            row("small", "read", smallRead, smallAction);
            row("hack", "not read", notRead(hackFirst, hackNeeds), useFile);
            row("small", "not read", notRead(smallNeeds, {}), useFile);
            const bool noSectionHelps = QLatin1String(build) == QLatin1String("vbam-2.2");
            row("hack", "no file", willNot(hackNeeds, hackFirst),
                noSectionHelps ? empty128 : useRom);
            row("small", "no file", will(smallNeeds), nothing);
        };
        // The section the hack needs, read by each build: 2.2 applies none of it.
        rows("vbam-2.2", willNot(hackNeeds, detected), empty128, will(smallNeeds), nothing,
             detected);
        for (const char *build : {"vbam-next", "vbam-sdl"})
            rows(build, will(hackNeeds), nothing, willNot(smallNeeds, hackNeeds), useRom, detected);
        rows("vba-1.8", will(hackNeeds), nothing, willNot(smallNeeds, hackNeeds), useRom,
             "Flash 64K without the clock");
    }
    void firstTwoLines()
    {
        QFETCH(QString, build);
        QFETCH(QString, rom);
        QFETCH(QString, state);
        QFETCH(QString, verdict);
        QFETCH(QString, action);
        if (state == QLatin1String("not read"))
            TAMSEL_SKIP_WHERE_NO_PLACE(build);
        // The section a save of "Use the ROM's settings" writes for the hack.
        const QByteArray section = "[ZZZE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n";
        const QString reads = fixtures::fileItReads(build);
        QDir(QFileInfo(reads).absolutePath()).removeRecursively();
        TestEnvironment::instance().clearStore();
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.findChild<QAction *>(QStringLiteral("mnuEmulator_") + build)->trigger();
        if (state != QLatin1String("no file")) {
            const QString file = state == QLatin1String("read")
                                     ? fixtures::fileItReads(build)
                                     : m_t->work.path(QStringLiteral("elsewhere.ini"));
            writeFile(file, section);
            ui.answer(file);
            w.findChild<QAction *>(QStringLiteral("mnusetup"))->trigger();
        }
        const QString path = m_t->work.path(rom + QStringLiteral(".gba"));
        writeFile(path, rom == QLatin1String("hack") ? fixtures::flashWriterRom(
                            "ZZZE", {{"FLASH1M_V103", 0x1000}, {"SIIRTC_V001", 0x1040}}, "FLASHEEP")
                                                     : fixtures::flashWriterRom(
                                                         "ZZZE", {{"FLASH512_V131", 0x1000}},
                                                         "SAVE WRITER"));
        ui.answer(path);
        w.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblVerdict"))->text(), verdict);
        // Where Tamsel knows no file the build reads (Windows), no file is in use: Setup comes
        // before the ROM's settings and Save.
        const tamsel::Build &chosen = *tamsel::findBuild(build.toStdString());
        if (state == QLatin1String("no file")
            && tamsel::defaultSettingsFile(chosen, tamsel::currentPlaceEnvironment()).isEmpty()
            && action.startsWith(QLatin1String("Press \"Use the ROM's settings\"")))
            action = QStringLiteral("Choose the vba-over.ini %1 reads with File > Setup; then "
                                    "press \"Use the ROM's settings\" and choose File > Save.")
                         .arg(QString::fromUtf8(chosen.name.data(), qsizetype(chosen.name.size())));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblAction"))->text(),
                 QString(action).replace(QLatin1String("READS"),
                                         QDir::toNativeSeparators(fixtures::fileItReads(build))));
        // The icon: information where it will save, a warning where not.
        QVERIFY(!w.findChild<QLabel *>(QStringLiteral("lblVerdictIcon"))->pixmap().isNull());
        QDir(QFileInfo(reads).absolutePath()).removeRecursively();
    }
};

TAMSEL_TEST_MAIN(TestWindowBuilds)
#include "tst_windowbuilds.moc"
