// Faults that only a user without root's rights meets: a settings file that may not be read,
// and a settings file that may be written in a folder that may not. Root runs this test; the
// real window then runs in a child process that has given up root (its groups, then its group
// and user id, to "nobody") before it acts, and reports what it showed. Run by another user,
// the child keeps that user's rights, which meet the same faults.
#ifdef _WIN32
#include "notonwindows.h"

// The program plays two parts, and main picks one by the first argument. As the test, it makes a
// folder for each data row, sets the modes that cause the fault and starts its own executable
// again with that folder and a comma-separated list of commands. As the child, it runs those
// commands on one window and prints prefixed lines, which runInChild turns into a ChildReport. The
// test then compares the report with the row, and the settings file and folder with how they stood
// before the child ran.
TAMSEL_TEST_NOT_ON_WINDOWS(
    "its cases run as a user without privileges by changing the Unix user id")
#else
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "userstore.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

using tamsel::frmMain;

namespace {

// Serves as user id and as group id. It is also the user the child must report when root runs the
// test.
constexpr uid_t nobody = 65534;
// Differs from 0 (finished) and 2 (too few arguments), so the parent can turn this one outcome
// into a skip.
constexpr int couldNotGiveUpRoot = 3;
const char childSwitch[] = "--unprivileged-child";

const QByteArray ruby = "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool giveUpRoot()
{
    if (::geteuid() != 0)
        return true;
    // The user id goes last because setgroups and setgid need root's rights: with setuid first
    // they would fail, and root's groups would stay.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        return false;
    // Given up for good: root cannot be had back.
    return ::setuid(0) != 0 && ::geteuid() == nobody && ::getegid() == nobody;
}

// The child: opens the ROM in `folder` with the settings file there, runs the commands and
// prints every message and the record, one line each.
int runChild(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    // Comes before the environment, the application and the window are made, so whatever these
    // open or create is already subject to the reduced rights.
    if (!giveUpRoot())
        return couldNotGiveUpRoot;
    TestEnvironment::instance();
    QApplication app(argc, argv);
    const QString folder = QFile::decodeName(argv[2]);
    const QStringList commands = QString::fromLatin1(argv[3]).split(QLatin1Char(','));
    tamsel::userstore::writeLocation(folder + QStringLiteral("/vba-over.ini"));
    ScriptedUserInterface ui;
    frmMain window(ui);
    // All commands act on the same window, so in "open,save" the save meets the state that open
    // left, even after a failed lookup. An unknown word does nothing.
    for (const QString &command : commands) {
        if (command == QLatin1String("open")) {
            ui.answer(folder + QStringLiteral("/AXVE.gba"));
            fixtures::trigger(window, "mnuFileOpen");
        } else if (command == QLatin1String("save")) {
            QCheckBox *clock = fixtures::checkBox(window, "Check1");
            // Toggling makes the shown settings differ from those before, so the save has a change
            // to write.
            clock->setChecked(!clock->isChecked());
            fixtures::trigger(window, "mnusave");
        } else if (command == QLatin1String("import")) {
            ui.answer(folder + QStringLiteral("/game.VBC"));
            fixtures::trigger(window, "mnuFileImport");
        }
    }
    // Percent-encoding keeps a message on one line: the line break in "Error70\r\nPermission
    // denied" becomes %0D%0A, so the parent can split the output at '\n'.
    for (const QString &message : ui.messages)
        std::printf("message %s\n", message.toUtf8().toPercentEncoding().constData());
    std::printf("found %d\n", int(fixtures::record(window).hasSection));
    std::printf("user %d\n", int(::geteuid()));
    return 0;
}

// The defaults stand for a child that gave no report: exit code -1 is neither 0 nor
// couldNotGiveUpRoot, so the case fails and shows `errors`.
struct ChildReport {
    int exitCode = -1;
    QStringList messages;
    bool hasSection = false;
    int user = -1;
    QByteArray errors;
};

ChildReport runInChild(const QString &folder, const QString &commands)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(childSwitch), folder, commands});
    ChildReport report;
    // False after a minute, or when the child could not be started. The second wait lets the
    // killed process end before the QProcess object is destroyed.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        report.errors = "the child did not finish";
        return report;
    }
    // A crashed child has no exit code of its own, so it counts as -1.
    report.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    report.errors = child.readAllStandardError();
    // The numbers given to mid() are the prefix lengths, 8, 6 and 5. Lines without a known prefix,
    // such as the empty piece after the last '\n', are passed over.
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("message "))
            report.messages << QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(8)));
        else if (line.startsWith("found "))
            report.hasSection = line.mid(6) == "1";
        else if (line.startsWith("user "))
            report.user = line.mid(5).toInt();
    }
    return report;
}

// A failed chmod fails the running case, but QVERIFY2 returns from this helper only, not from its
// caller.
void setMode(const QString &path, mode_t mode)
{
    QVERIFY2(::chmod(QFile::encodeName(path).constData(), mode) == 0, qPrintable(path));
}

// Drops the file type bits. stat needs no right to read the file itself, so this also works at
// mode 0000.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

class TestUnprivileged : public QObject {
    Q_OBJECT

private slots:
    void faultsOfTheUsersRights_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QStringList>("messages"); // %1 the settings file, %2 its folder
        QTest::addColumn<bool>("found");

        const QString unreadable = QStringLiteral("settings file mode 0000");
        const QString readOnlyFolder = QStringLiteral("folder mode 0555");
        // Shared by the save and import rows; %2 stays in the text until the test body puts the
        // folder in.
        const QString folderReason = QStringLiteral(
            ": the folder %2 cannot be written (Permission denied), and the file is replaced "
            "through a new file beside it. Nothing was changed.");
        QTest::newRow("lookup of an unreadable settings file")
            << unreadable << "open" << QStringList{"Error70\r\nPermission denied"} << false;
        QTest::newRow("save to an unreadable settings file")
            << unreadable << "open,save"
            << QStringList{"Error70\r\nPermission denied",
                           "Could not save to the settings file %1: Permission denied. Nothing "
                           "was changed."}
            << false;
        QTest::newRow("save where the folder is read-only")
            << readOnlyFolder << "open,save"
            << QStringList{"Could not save to the settings file %1" + folderReason} << true;
        QTest::newRow("import where the folder is read-only")
            << readOnlyFolder << "open,import"
            << QStringList{"Could not import into the settings file %1" + folderReason} << true;
    }
    void faultsOfTheUsersRights()
    {
        QFETCH(QString, fault);
        QFETCH(QString, commands);
        QFETCH(QStringList, messages);
        QFETCH(bool, found);

        QTemporaryDir work;
        QVERIFY(work.isValid());
        setMode(work.path(), 0755); // the child may enter
        const QString folder = work.filePath(QStringLiteral("games"));
        QVERIFY(QDir().mkpath(folder));
        const QString ini = folder + QStringLiteral("/vba-over.ini");
        fixtures::writeFile(ini, ruby);
        fixtures::writeFile(folder + QStringLiteral("/AXVE.gba"),
                            fixtures::romImage("TITLE AXVE", "AXVE"));
        fixtures::writeFile(folder + QStringLiteral("/game.VBC"),
                            "[AXVE]\r\nRTCenabled=0\r\nflashSize=65536\r\nsavetype=1\r\n");
        // The umask could have left these two files closed to the child; 0644 makes the row's
        // fault the only one it meets.
        setMode(folder + QStringLiteral("/AXVE.gba"), 0644);
        setMode(folder + QStringLiteral("/game.VBC"), 0644);
        if (fault.contains(QLatin1String("0000"))) {
            setMode(folder, 0755);
            setMode(ini, 0000);
        } else {
            // When root made the file, the child is not its owner. Mode 0666 lets it write the
            // file all the same, so the refusal can come only from the folder.
            setMode(ini, 0666);
            setMode(folder, 0555);
        }
        const QStringList before = fixtures::contents(folder);
        const mode_t iniMode = modeOf(ini);
        // A user who is not root but gets past the modes would see no fault. Root is not asked,
        // because the child gives up that right.
        if (::geteuid() != 0
            && ::access(QFile::encodeName(fault.contains(QLatin1String("0000")) ? ini : folder)
                            .constData(),
                        fault.contains(QLatin1String("0000")) ? R_OK : W_OK)
                   == 0)
            QSKIP("this user is not root and yet may read or write anything, so the fault "
                  "cannot be made");

        const ChildReport report = runInChild(folder, commands);
        setMode(folder, 0755); // so the temporary folder can be removed
        if (report.exitCode == couldNotGiveUpRoot)
            QSKIP("the child could not give up root (setuid to 65534 failed)");
        QVERIFY2(report.exitCode == 0, report.errors.constData());
        QCOMPARE(report.user, ::geteuid() == 0 ? int(nobody) : int(::geteuid()));
        QStringList expected;
        for (QString message : messages)
            expected << message.replace(QLatin1String("%1"), native(ini))
                            .replace(QLatin1String("%2"), native(folder));
        QCOMPARE(report.messages, expected);
        QCOMPARE(report.hasSection, found);
        QCOMPARE(modeOf(ini), iniMode);
        QCOMPARE(fixtures::contents(folder), before);
        // Follows the mode check, which it would upset, and precedes the read, which a parent
        // without root's rights could not do at mode 0000.
        setMode(ini, 0644);
        QCOMPARE(fixtures::readFile(ini), ruby);
    }
};

int main(int argc, char *argv[])
{
    // Must come before anything is set up here: runChild gives up root first and then makes its
    // own QApplication, of which a process may have only one.
    if (argc > 1 && qstrcmp(argv[1], childSwitch) == 0)
        return runChild(argc, argv);
    TestEnvironment::instance();
    QApplication app(argc, argv);
    TestUnprivileged test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unprivileged.moc"
#endif
