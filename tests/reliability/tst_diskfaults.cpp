// Faults of the disk and of other programs met by Save and Import through the real window:
// the settings file is left as it was and one message names it.
#ifdef _WIN32
#include "notonwindows.h"

// Brings about faults while a game is open, by filling the disk, mounting it read-only, deleting
// the settings file or putting a folder in its place, then compares the files byte for byte. A
// window case writes its files, opens the game through frmMain, makes the fault and only then
// triggers the command, so Open succeeds and the command meets the fault. ScriptedUserInterface
// hands the window its file paths and collects its messages. One case calls applySections() with
// no window, and another edits the file and expects Save to succeed. Cases that mount skip without
// root; on Windows this macro stands in place of them all.
TAMSEL_TEST_NOT_ON_WINDOWS("its faults come from file systems mounted for each case")
#else
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "settingsfile/apply.h"
#include "testenvironment.h"
#include "userstore.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

using tamsel::frmMain;

namespace {

const QByteArray settingsBytes = "; kept by another program\r\n"
                                 "[BPEE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=4\r\n"
                                 "[AXVE]\r\nRTCenabled=0\r\nflashSize=65536\r\nsavetype=1\r\n"
                                 "[BPRE]\r\nsaveType=2\r\n";
// What Save writes for AXVE once Check1 is ticked: the clock goes from 0 to 1, the other two
// values stay as Open read them, and the keys take one spelling.
const QByteArray savedSection = "[AXVE]\r\nrtcEnabled=1\r\nflashSize=65536\r\nsaveType=1\r\n";
// Each of the three values differs from [AXVE] in settingsBytes, so an import that got through
// would show in the file.
const QByteArray configBytes = "[AXVE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=2\r\n";

// The form in which a message must name a file for these tests to find it.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The two commands that rewrite the settings file.
enum class Command { Save, Import };

// The effective user is what counts for the right to mount.
bool isRoot()
{
    return ::geteuid() == 0;
}

// A file system mounted for one test and unmounted when it ends.
class Mount {
public:
    // A remount changes a mount already counted, so `target` is empty then.
    bool mount(const QStringList &arguments, const QString &target = QString())
    {
        // execute() waits for the command and gives its exit code, or a negative number when it
        // cannot be started, so a machine without mount ends in a skip as well.
        if (QProcess::execute(QStringLiteral("mount"), arguments) != 0)
            return false;
        // Newest first, so that a mount lying on top of another is taken off before the one below
        // it.
        if (!target.isEmpty())
            m_targets.prepend(target);
        return true;
    }
    // Runs when the test function returns, also when a failed check or a skip returns early. That
    // is before cleanup(), so the mount is gone by the time the temporary folder is deleted.
    ~Mount()
    {
        for (const QString &target : m_targets)
            QProcess::execute(QStringLiteral("umount"), {target});
    }

private:
    QStringList m_targets;
};

// Once armed, returns the chosen path and takes the file away before the command reads it.
class VanishingFileInterface : public ScriptedUserInterface {
public:
    // Set it only after openGame(): the ROM's path is an answer too, and the ROM would be deleted
    // in the same way.
    bool armed = false;

    QString chooseFile(DialogKind kind, const QString &title, const QString &filter,
                       const QString &start = {}) override
    {
        const QString path = ScriptedUserInterface::chooseFile(kind, title, filter, start);
        if (armed)
            QFile::remove(path);
        return path;
    }
};

// Fills the file system that holds `folder` to its last byte.
void fillUp(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/filler"));
    // The filler stays in the folder, so the file lists compared afterwards have to include it.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    const QByteArray block(4096, 'x');
    // A write that stores only part of the block still returns more than 0, so the loop goes on
    // until nothing is accepted.
    while (::write(fd, block.constData(), std::size_t(block.size())) > 0) {
    }
    const char one = 'x';
    // Takes up any rest smaller than a block, so that not even a one-byte file finds room.
    while (::write(fd, &one, 1) > 0) {
    }
    ::close(fd);
}

} // namespace

// Lets QFETCH and addColumn carry a Command. The macro specializes a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Command)

class TestDiskFaults : public QObject {
    Q_OBJECT

private:
    // Made anew by init() for each data row, so no file of one case reaches the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_rom;
    ScriptedUserInterface m_ui;

    // A window with the game open from the settings file at `ini`.
    std::unique_ptr<frmMain> openGame(const QString &ini, ScriptedUserInterface &ui)
    {
        // Stored before the window is made, so that the window works on this file. The window
        // keeps using `ui` after this returns; callers declare `ui` before the window so that it
        // is destroyed later.
        tamsel::userstore::writeLocation(ini);
        auto window = std::make_unique<frmMain>(ui);
        // The answer has to be waiting before the command is triggered, because the command asks
        // for the path while it runs.
        ui.answer(m_rom);
        fixtures::trigger(*window, "mnuFileOpen");
        return window;
    }

    // Runs Save or Import; Import reads the config file written beside the ROM.
    void runCommand(frmMain &window, ScriptedUserInterface &ui, Command command)
    {
        // settingsBytes has the clock off for AXVE, so the tick gives Save a change that would be
        // seen in the file.
        fixtures::checkBox(window, "Check1")->setChecked(true);
        switch (command) {
        case Command::Save:
            fixtures::trigger(window, "mnusave");
            break;
        case Command::Import: {
            // It lies in m_dir itself, outside the small or read-only mount, so writing it works
            // and the fault meets only the settings file.
            const QString config = m_dir->filePath(QStringLiteral("game.VBC"));
            fixtures::writeFile(config, configBytes);
            ui.answer(config);
            fixtures::trigger(window, "mnuFileImport");
            break;
        }
        }
    }

    void verifyOneMessageNaming(const ScriptedUserInterface &ui, const QString &path)
    {
        // Messages are never cleared, so this also proves that Open, earlier in the same test,
        // reported nothing.
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages.first().contains(native(path)), qPrintable(ui.messages.first()));
        QVERIFY2(ui.messages.first().contains(QLatin1String("Nothing was changed")),
                 qPrintable(ui.messages.first()));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_rom = m_dir->filePath(QStringLiteral("game.gba"));
        // The code AXVE ties the ROM to the section of that name in settingsBytes.
        fixtures::writeRom(m_rom, "FAULTS", "AXVE");
        TestEnvironment::instance().clearStore();
    }
    void cleanup() { m_dir.reset(); }

    // Rows shared by the tests that run both commands. Qt Test does not run a slot whose name ends
    // in _data as a test of its own, so this is only called by their _data slots.
    void commands_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("save") << Command::Save;
        QTest::newRow("import") << Command::Import;
    }

    void diskFullKeepsTheFile_data() { commands_data(); }
    void diskFullKeepsTheFile()
    {
        QFETCH(Command, command);
        if (!isRoot())
            QSKIP("mounting a small tmpfs needs root");
        const QString folder = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
        Mount mount;
        if (!mount.mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                          QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder},
                         folder))
            QSKIP("this machine does not allow mounting a tmpfs");
        const QString ini = folder + QStringLiteral("/vba-over.ini");
        // Big enough that its rewrite cannot fit in what is left.
        QByteArray big = settingsBytes;
        // The 300 lines come to 5890 bytes, and with the 150 of settingsBytes the file has 6040.
        // That is two pages of 4096 bytes in a file system of 64 KiB, so there is room for it
        // before fillUp().
        for (int i = 0; i < 300; ++i)
            big += "; comment line " + QByteArray::number(i) + "\r\n";
        fixtures::writeFile(ini, big);
        ScriptedUserInterface ui;
        auto window = openGame(ini, ui);
        QVERIFY(fixtures::record(*window).hasSection);
        // Only after Open, and after the settings file is written, since both come before the
        // fault under test.
        fillUp(folder);

        runCommand(*window, ui, command);
        QCOMPARE(fixtures::readFile(ini), big);
        verifyOneMessageNaming(ui, ini);
        // A temporary file left by the failed write would show here; QDir::Hidden includes names
        // that start with a dot.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("filler"), QStringLiteral("vba-over.ini")}));
    }

    // An apply of several sections on a full disk: the settings file and the copy of it kept
    // from an earlier apply stay byte for byte, and nothing else is left beside them.
    void applyOnAFullDiskKeepsEveryFile()
    {
        if (!isRoot())
            QSKIP("mounting a small tmpfs needs root");
        const QString folder = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
        Mount mount;
        if (!mount.mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                          QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder},
                         folder))
            QSKIP("this machine does not allow mounting a tmpfs");
        const QString ini = folder + QStringLiteral("/vba-over.ini");
        QByteArray big = settingsBytes;
        for (int i = 0; i < 300; ++i)
            big += "; comment line " + QByteArray::number(i) + "\r\n";
        fixtures::writeFile(ini, big);
        const QByteArray older = "[BPEE]\r\nsaveType=3\r\n";
        // The copy from an earlier apply has its own contents, so a failed apply that replaced or
        // emptied it would be noticed.
        fixtures::writeFile(tamsel::beforeApplyPath(ini), older);
        fillUp(folder);

        const tamsel::SectionWrite writes[] = {
            {"AXVE", tamsel::GameSettings{true, tamsel::FlashSize::K128, tamsel::SaveType::Flash}},
            {"BPEE", tamsel::GameSettings{true, tamsel::FlashSize::K128, tamsel::SaveType::Flash}}};
        // The text passed in is exactly what the file holds, so a difference between the two
        // cannot be the reason for the failure.
        const tamsel::ApplyResult result = tamsel::applySections({ini, big.toStdString()}, writes);
        QCOMPARE(result.outcome, tamsel::ApplyResult::Outcome::Failed);
        QVERIFY(result.failure);
        QVERIFY2(result.failure->message().contains(QDir::toNativeSeparators(ini)),
                 qPrintable(result.failure->message()));
        QCOMPARE(fixtures::readFile(ini), big);
        QCOMPARE(fixtures::readFile(tamsel::beforeApplyPath(ini)), older);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("filler"), QStringLiteral("vba-over.ini"),
                              QStringLiteral("vba-over.ini.before-apply")}));
    }

    void readOnlyMountKeepsTheFile_data() { commands_data(); }
    void readOnlyMountKeepsTheFile()
    {
        QFETCH(Command, command);
        if (!isRoot())
            QSKIP("a read-only bind mount needs root");
        const QString source = m_dir->filePath(QStringLiteral("source"));
        const QString folder = m_dir->filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QDir().mkpath(folder));
        fixtures::writeFile(source + QStringLiteral("/vba-over.ini"), settingsBytes);
        Mount mount;
        // The folder is bound first and then remounted read-only. The second call passes no
        // target, since one unmount undoes both. If only the second fails, the skip still unmounts
        // the first. Permission bits would not do here, as root passes over them.
        if (!mount.mount({QStringLiteral("--bind"), source, folder}, folder)
            || !mount.mount({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder}))
            QSKIP("this machine does not allow a read-only bind mount");
        const QString ini = folder + QStringLiteral("/vba-over.ini");
        ScriptedUserInterface ui;
        auto window = openGame(ini, ui);
        QVERIFY(fixtures::record(*window).hasSection);

        runCommand(*window, ui, command);
        QCOMPARE(fixtures::readFile(ini), settingsBytes);
        verifyOneMessageNaming(ui, ini);
        // Looks at the folder behind the mount, where anything written through it would have ended
        // up.
        QCOMPARE(QDir(source).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("vba-over.ini")});
    }

    void fileDeletedAfterOpenIsNotMadeAnew_data() { commands_data(); }
    void fileDeletedAfterOpenIsNotMadeAnew()
    {
        QFETCH(Command, command);
        const QString ini = m_dir->filePath(QStringLiteral("vba-over.ini"));
        fixtures::writeFile(ini, settingsBytes);
        ScriptedUserInterface ui;
        auto window = openGame(ini, ui);
        QVERIFY(fixtures::record(*window).hasSection);
        // The window has already read the section and still holds its values, so it could write a
        // file from them; the test demands that it does not.
        QVERIFY(QFile::remove(ini));

        runCommand(*window, ui, command);
        QVERIFY(!QFileInfo::exists(ini));
        verifyOneMessageNaming(ui, ini);
    }

    void fileReplacedByAFolderIsLeftAlone_data() { commands_data(); }
    void fileReplacedByAFolderIsLeftAlone()
    {
        QFETCH(Command, command);
        const QString ini = m_dir->filePath(QStringLiteral("vba-over.ini"));
        fixtures::writeFile(ini, settingsBytes);
        ScriptedUserInterface ui;
        auto window = openGame(ini, ui);
        QVERIFY(fixtures::record(*window).hasSection);
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir().mkdir(ini));
        // With a file inside, the folder cannot be removed as an empty one, and a folder that was
        // emptied or replaced would show in the checks below.
        fixtures::writeFile(ini + QStringLiteral("/inside.txt"), "inside\r\n");

        runCommand(*window, ui, command);
        QVERIFY(QFileInfo(ini).isDir());
        QCOMPARE(QDir(ini).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("inside.txt")});
        QCOMPARE(fixtures::readFile(ini + QStringLiteral("/inside.txt")), QByteArray("inside\r\n"));
        verifyOneMessageNaming(ui, ini);
    }

    void exportToAFullDiskKeepsTheOldConfigFile()
    {
        if (!isRoot())
            QSKIP("mounting a small tmpfs needs root");
        const QString folder = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
        Mount mount;
        if (!mount.mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                          QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder},
                         folder))
            QSKIP("this machine does not allow mounting a tmpfs");
        // Here the settings file is outside the small file system and the config file inside it,
        // so only the target of Export meets the full disk.
        const QString ini = m_dir->filePath(QStringLiteral("vba-over.ini"));
        QByteArray big = settingsBytes;
        // Inserting just before [BPRE] puts the lines at the end of [AXVE], the section of the
        // open game. They add 7690 bytes to it, while the old config file has only 22 and fits in
        // one page.
        for (int i = 0; i < 300; ++i)
            big.insert(big.indexOf("[BPRE]"),
                       "; inside the section " + QByteArray::number(i) + "\r\n");
        fixtures::writeFile(ini, big);
        const QString config = folder + QStringLiteral("/game.VBC");
        const QByteArray oldConfig = "[AXVE]\r\nRTCenabled=0\r\n";
        fixtures::writeFile(config, oldConfig);
        ScriptedUserInterface ui;
        auto window = openGame(ini, ui);
        QVERIFY(fixtures::record(*window).hasSection);
        fillUp(folder);

        ui.answer(config);
        fixtures::trigger(*window, "mnuFileExport");
        QCOMPARE(fixtures::readFile(config), oldConfig);
        QCOMPARE(fixtures::readFile(ini), big);
        QCOMPARE(ui.messages.size(), 1);
        // Only the path is looked for, not the words that verifyOneMessageNaming() also asks for.
        QVERIFY2(ui.messages.first().contains(native(config)), qPrintable(ui.messages.first()));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("filler"), QStringLiteral("game.VBC")}));
    }

    void fileEditedBetweenOpenAndSaveKeepsForeignLines_data()
    {
        QTest::addColumn<QByteArray>("edited");
        QTest::addColumn<QByteArray>("expected");
        // note + bpee + axve + bpre, in that order, is settingsBytes again; the rows rearrange or
        // change these pieces. In each expected text the saved section comes last, after
        // everything that was not the game's.
        const QByteArray bpee = "[BPEE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=4\r\n";
        const QByteArray axve = "[AXVE]\r\nRTCenabled=0\r\nflashSize=65536\r\nsavetype=1\r\n";
        const QByteArray bpre = "[BPRE]\r\nsaveType=2\r\n";
        const QByteArray note = "; kept by another program\r\n";
        const QByteArray added = "# written by the emulator\r\n# after Open\r\n";
        QTest::newRow("lines added before the section")
            << added + note + bpee + axve + bpre << added + note + bpee + bpre + savedSection;
        QTest::newRow("a foreign section appended")
            << settingsBytes + "[ZZZZ]\r\nsavetype=2\r\n"
            << note + bpee + bpre + "[ZZZZ]\r\nsavetype=2\r\n" + savedSection;
        // The saved section still has flashSize=65536 and saveType=1, though the file no longer
        // does: they come from the window, which read them at Open.
        QTest::newRow("the section taken out")
            << note + bpee + bpre << note + bpee + bpre + savedSection;
        QTest::newRow("the section moved to the top")
            << axve + bpee + note + bpre << bpee + note + bpre + savedSection;
        QTest::newRow("a line changed, the count the same")
            << note + "[BPEE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n" + axve + bpre
            << note + "[BPEE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n" + bpre
                   + savedSection;
        // The saved section has to follow the line endings the file has now, not those it had at
        // Open.
        QTest::newRow("lines shortened to lone line feeds")
            << QByteArray(note + bpee + axve + bpre).replace("\r\n", "\n")
            << QByteArray(note + bpee + bpre + savedSection).replace("\r\n", "\n");
    }
    void fileEditedBetweenOpenAndSaveKeepsForeignLines()
    {
        QFETCH(QByteArray, edited);
        QFETCH(QByteArray, expected);
        const QString ini = m_dir->filePath(QStringLiteral("vba-over.ini"));
        fixtures::writeFile(ini, settingsBytes);
        ScriptedUserInterface ui;
        auto window = openGame(ini, ui);
        QVERIFY(fixtures::record(*window).hasSection);
        QCOMPARE(fixtures::record(*window).sectionLine, 6);
        // Stands for another program writing the file while the window still holds what it read.
        fixtures::writeFile(ini, edited);

        fixtures::checkBox(*window, "Check1")->setChecked(true);
        fixtures::trigger(*window, "mnusave");
        QCOMPARE(ui.messages, QStringList());
        QCOMPARE(fixtures::readFile(ini), expected);
        QVERIFY(fixtures::record(*window).hasSection);
        QCOMPARE(int(fixtures::record(*window).sectionLine),
                 int(expected.count('\n') - savedSection.count('\n') + 1));
    }

    void configFileVanishingBeforeTheReadChangesNothing()
    {
        const QString ini = m_dir->filePath(QStringLiteral("vba-over.ini"));
        fixtures::writeFile(ini, settingsBytes);
        VanishingFileInterface ui;
        auto window = openGame(ini, ui);
        QVERIFY(fixtures::record(*window).hasSection);
        const QString config = m_dir->filePath(QStringLiteral("game.VBC"));
        fixtures::writeFile(config, configBytes);
        ui.answer(config);
        // From here on the next chosen file is deleted before its path reaches the window.
        ui.armed = true;
        fixtures::trigger(*window, "mnuFileImport");

        QVERIFY(!QFileInfo::exists(config));
        QCOMPARE(fixtures::readFile(ini), settingsBytes);
        // The message has to name the config file, which could not be read, and not the settings
        // file.
        verifyOneMessageNaming(ui, config);
        QVERIFY(fixtures::record(*window).hasSection);
        QCOMPARE(fixtures::record(*window).sectionLine, 6);
    }
};

TAMSEL_TEST_MAIN(TestDiskFaults)

#include "tst_diskfaults.moc"
#endif
