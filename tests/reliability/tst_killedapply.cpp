// tamsel --check --apply and the save-file commands killed at every write, sync, link and
// rename (strace stops the program with SIGKILL at the Nth call of one system call), and made
// to fail a sync: every file is exactly as it was or exactly as it is written, the settings
// file's copy is faithful whenever the new file is in place, and nothing the program made
// stays once it runs again.
//
// The same executable is the child for the save-file commands: started with
// --readable-child SAVE it makes that save file readable by VBA-M.
#include "../check/checkroms.h"
#include "fixtures.h"

#include "savefile/savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

using checkroms::image;
using checkroms::put;
using fixtures::readFile;
using fixtures::writeFile;

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel");
}

const QByteArray oldSettings = "; my own notes\n[AXVE]\nsaveType=1\nuseBios=1\n";
const QByteArray olderCopy = "; from an apply before\n[AXVE]\nsaveType=2\n";
const QByteArray oldConfig = "[ports.qt]\nshowLibrary=1\n";
// An mGBA save with its 16 clock bytes after flash 128K.
const QByteArray clockSave = QByteArray(131072, '\x33') + QByteArray(16, '\x01');

// Every call of these may be where the program is killed.
const char *const calls[] = {"write",  "fsync",    "fdatasync", "link",   "linkat",
                             "rename", "renameat", "renameat2", "unlink", "openat"};

struct Outcome {
    bool killed = false;
    int exitCode = -1;
    QByteArray err;
};

// `arguments` run under strace, killed at the `when`th call of `call` (0: not at all), or made
// to fail it with `error` where that is given.
Outcome traced(const QString &call, int when, const QStringList &arguments, const QString &home,
               const QString &error = {})
{
    QStringList args{"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call};
    if (when > 0)
        args << "-e"
             << QStringLiteral("inject=%1:%2:when=%3")
                    .arg(call, error.isEmpty() ? QStringLiteral("signal=KILL") : "error=" + error)
                    .arg(when);
    args << arguments;
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert("HOME", home);
    // The leak checker of a sanitized build cannot run under a tracer.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("strace"), args);
    if (!run.waitForFinished(60000))
        qFatal("strace did not finish");
    Outcome outcome;
    // strace gives the program's death by a signal as its own.
    outcome.killed = run.exitStatus() == QProcess::CrashExit || run.exitCode() == 128 + 9;
    outcome.exitCode = run.exitCode();
    outcome.err = run.readAllStandardError();
    return outcome;
}

// The names in `folder` the program made for itself: new files not yet renamed.
QStringList madeForItself(const QString &folder)
{
    QStringList left;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.contains(".tamsel-") || name.contains(".before-apply."))
            left << name;
    return left;
}

bool straceWorks()
{
    QProcess probe;
    probe.start("strace", {"-qq", "-o", "/dev/null", "-e", "trace=none", "true"});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
           && probe.exitCode() == 0;
}

int runReadableChild(const QString &savePath)
{
    if (const auto failure = tamsel::makeSaveFileReadableByVbam(savePath)) {
        std::fprintf(stderr, "%s\n", qPrintable(failure->message()));
        return 1;
    }
    return 0;
}

} // namespace

class TestKilledApply : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_home;

    // The files of one apply: the folder of ROMs, the settings file (a link into `linkedTo`
    // where that is given) and its copy from an older apply, and mGBA's file where it is used.
    struct Files {
        QString folder, roms, ini, iniTarget, config;
    };
    Files setUp(const QString &name, const QString &linkedTo, bool mgba)
    {
        Files f;
        f.folder = m_dir.filePath(name);
        QDir(f.folder).removeRecursively();
        QDir().mkpath(f.folder);
        f.roms = f.folder + "/roms";
        put(f.roms + "/ruby.gba", image("POKEMON RUBY", "AXVE", "FLASH1M_V103 SIIRTC_V001"));
        f.ini = f.folder + "/vba-over.ini";
        f.iniTarget = f.ini;
        if (!linkedTo.isEmpty()) {
            f.iniTarget = linkedTo + "/" + name + ".ini";
            QFile::remove(f.iniTarget);
            if (!QFile::link(f.iniTarget, f.ini))
                qFatal("cannot link %s", qPrintable(f.ini));
        }
        writeFile(f.iniTarget, oldSettings);
        writeFile(f.ini + ".before-apply", olderCopy);
        if (mgba) {
            f.config = f.folder + "/config.ini";
            writeFile(f.config, oldConfig);
        }
        return f;
    }
    QStringList applyArguments(const Files &f) const
    {
        QStringList args{program(), "--check",    f.roms,    "--settings",
                         f.ini,     "--emulator", "vba-1.8", "--apply"};
        if (!f.config.isEmpty())
            args << "--mgba" << f.config;
        return args;
    }

private slots:
    void initTestCase()
    {
        if (!straceWorks())
            QSKIP("strace is not installed or may not trace here");
        m_home = m_dir.filePath("home");
        QDir().mkpath(m_home);
    }

    void anApplyKilledAtAnyCallLosesNothing_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("mgba");
        QTest::newRow("the settings file") << false << false;
        QTest::newRow("the settings file, with mGBA's file") << false << true;
        QTest::newRow("a link into another file system") << true << false;
        QTest::newRow("a link into another file system, with mGBA's file") << true << true;
    }
    void anApplyKilledAtAnyCallLosesNothing()
    {
        QFETCH(bool, linked);
        QFETCH(bool, mgba);
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tamsel-test-XXXXXX"));
        if (linked) {
            struct stat here {
            }, there{};
            if (!elsewhere.isValid()
                || ::stat(QFile::encodeName(m_dir.path()).constData(), &here) != 0
                || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0
                || here.st_dev == there.st_dev)
                QSKIP("needs /dev/shm on a file system of its own");
        }
        const QString linkedTo = linked ? elsewhere.path() : QString();

        // What an apply that is not killed writes.
        Files f = setUp("reference", linkedTo, mgba);
        const Outcome whole = traced("none", 0, applyArguments(f), m_home);
        QVERIFY2(!whole.killed && whole.exitCode == 0, whole.err.constData());
        const QByteArray newSettings = readFile(f.iniTarget);
        const QByteArray newConfig = mgba ? readFile(f.config) : QByteArray();
        QVERIFY(newSettings != oldSettings);
        QVERIFY(!mgba || newConfig != oldConfig);

        int kills = 0;
        for (const char *call : calls) {
            for (int when = 1;; ++when) {
                QVERIFY2(when < 400, call);
                f = setUp("killed", linkedTo, mgba);
                const Outcome run = traced(call, when, applyArguments(f), m_home);
                const QString at = QStringLiteral("killed at %1 #%2").arg(call).arg(when);
                const QByteArray settings = readFile(f.iniTarget);
                const QByteArray kept = readFile(f.ini + ".before-apply");
                QVERIFY2(settings == oldSettings || settings == newSettings, qPrintable(at));
                if (settings == newSettings)
                    QVERIFY2(kept == oldSettings, qPrintable(at));
                else
                    QVERIFY2(kept == oldSettings || kept == olderCopy, qPrintable(at));
                QVERIFY2(!QFileInfo(f.ini + ".before-apply").isSymLink(), qPrintable(at));
                if (linked)
                    QVERIFY2(QFileInfo(f.ini).isSymLink(), qPrintable(at));
                if (mgba) {
                    const QByteArray config = readFile(f.config);
                    QVERIFY2(config == oldConfig || config == newConfig, qPrintable(at));
                    // mGBA's file is written after the settings file.
                    if (config == newConfig)
                        QVERIFY2(settings == newSettings, qPrintable(at));
                }
                if (!run.killed) {
                    QVERIFY2(run.exitCode == 0, run.err.constData());
                    QCOMPARE(settings, newSettings);
                    QVERIFY(madeForItself(f.folder).isEmpty());
                    break;
                }
                ++kills;
                // Run again: the apply is finished, and nothing the killed run made stays.
                const Outcome again = traced("none", 0, applyArguments(f), m_home);
                QVERIFY2(!again.killed && again.exitCode == 0, again.err.constData());
                QVERIFY2(readFile(f.iniTarget) == newSettings, qPrintable(at));
                QVERIFY2(readFile(f.ini + ".before-apply") == oldSettings, qPrintable(at));
                if (mgba)
                    QVERIFY2(readFile(f.config) == newConfig, qPrintable(at));
                QVERIFY2(madeForItself(f.folder).isEmpty(),
                         qPrintable(at + ": " + madeForItself(f.folder).join(' ')));
                if (linked)
                    QVERIFY2(madeForItself(elsewhere.path()).isEmpty(),
                             qPrintable(at + ": " + madeForItself(elsewhere.path()).join(' ')));
            }
        }
        qInfo("%d runs killed", kills);
        QVERIFY2(kills > 20, qPrintable(QString::number(kills)));
    }

    // The empty 128K save file the apply makes for a build that reads no section, and mGBA's
    // save cut down for VBA-M: killed anywhere, each save file is as it was or as made, the
    // kept mGBA save is faithful whenever the save file is cut, and no other file stays.
    void theSaveFileCommandsKilledAtAnyCallLoseNothing()
    {
        int kills = 0;
        for (const char *call : calls) {
            for (int when = 1;; ++when) {
                QVERIFY2(when < 400, call);
                const QString at = QStringLiteral("killed at %1 #%2").arg(call).arg(when);
                const QString folder = m_dir.filePath("saves");
                QDir(folder).removeRecursively();
                put(folder + "/hack.gba", image("FLASHEEP", "ZHCK", "FLASH1M_V103 SIIRTC_V001"));
                put(folder + "/clock.sav", clockSave);
                const QString ini = m_dir.filePath("saves.ini");
                writeFile(ini, "[ZHCK]\nsaveType=3\n");

                const Outcome made = traced(call, when,
                                            {program(), "--check", folder, "--settings", ini,
                                             "--emulator", "vbam-2.2", "--apply"},
                                            m_home);
                const Outcome cut = traced(call, when,
                                           {QCoreApplication::applicationFilePath(),
                                            "--readable-child", folder + "/clock.sav"},
                                           m_home);
                QStringList names =
                    QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
                QStringList expected{"clock.sav", "hack.gba"};
                if (names.contains("hack.sav")) {
                    QVERIFY2(readFile(folder + "/hack.sav") == QByteArray(131072, '\xff'),
                             qPrintable(at));
                    expected << "hack.sav";
                }
                const QByteArray save = readFile(folder + "/clock.sav");
                QVERIFY2(save == clockSave || save == clockSave.left(131072), qPrintable(at));
                if (names.contains("clock.sav.mgba")) {
                    QVERIFY2(readFile(folder + "/clock.sav.mgba") == clockSave, qPrintable(at));
                    expected << "clock.sav.mgba";
                } else {
                    QVERIFY2(save == clockSave, qPrintable(at));
                }
                // Only the new save file that had not taken its name yet may be left.
                for (const QString &name : madeForItself(folder)) {
                    QVERIFY2(QRegularExpression("^clock\\.sav\\.tamsel-[0-9a-f]{8}\\.new$")
                                 .match(name)
                                 .hasMatch(),
                             qPrintable(at + ": " + name));
                    expected << name;
                }
                expected.sort();
                QVERIFY2(names == expected, qPrintable(at + ": " + names.join(' ')));
                kills += int(made.killed) + int(cut.killed);
                if (!made.killed && !cut.killed) {
                    QVERIFY2(made.exitCode == 0, made.err.constData());
                    QVERIFY2(cut.exitCode == 0, cut.err.constData());
                    QVERIFY(names.contains("hack.sav") && names.contains("clock.sav.mgba"));
                    break;
                }
                // Run again: done, and nothing else is left.
                traced("none", 0,
                       {program(), "--check", folder, "--settings", ini, "--emulator", "vbam-2.2",
                        "--apply"},
                       m_home);
                const Outcome again = traced("none", 0,
                                             {QCoreApplication::applicationFilePath(),
                                              "--readable-child", folder + "/clock.sav"},
                                             m_home);
                QVERIFY2(again.exitCode == 0 || save == clockSave.left(131072),
                         again.err.constData());
                names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
                QVERIFY2(
                    names == QStringList({"clock.sav", "clock.sav.mgba", "hack.gba", "hack.sav"}),
                    qPrintable(at + ": " + names.join(' ')));
                QVERIFY2(readFile(folder + "/clock.sav") == clockSave.left(131072)
                             && readFile(folder + "/clock.sav.mgba") == clockSave,
                         qPrintable(at));
            }
        }
        qInfo("%d runs killed", kills);
        QVERIFY2(kills > 10, qPrintable(QString::number(kills)));
    }

    // A sync that fails is a failed write: the command exits 2 (the window's Save says so),
    // names the file and the reason, and every file stays as it was.
    void aFailedSyncChangesNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("the apply") << "apply";
        QTest::newRow("mGBA's file") << "mgba";
        QTest::newRow("a copy across file systems") << "copy";
    }
    void aFailedSyncChangesNothing()
    {
        QFETCH(QString, what);
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tamsel-test-XXXXXX"));
        if (what == "copy") {
            struct stat here {
            }, there{};
            if (!elsewhere.isValid()
                || ::stat(QFile::encodeName(m_dir.path()).constData(), &here) != 0
                || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0
                || here.st_dev == there.st_dev)
                QSKIP("needs /dev/shm on a file system of its own");
        }
        Files f =
            setUp("sync-" + what, what == "copy" ? elsewhere.path() : QString(), what == "mgba");
        QString failing = f.iniTarget;
        int when = 1;
        if (what == "mgba") {
            // The settings file already as the apply makes it: mGBA's file is the one written.
            const Outcome first = traced("none", 0, applyArguments(f), m_home);
            QVERIFY2(first.exitCode == 0, first.err.constData());
            writeFile(f.config, oldConfig);
            failing = f.config;
        } else if (what == "copy") {
            when = 2; // the new settings file's sync first, then the copy's
            failing = f.ini + ".before-apply";
        }
        const QByteArray settingsBefore = readFile(f.iniTarget);
        const QByteArray keptBefore = readFile(f.ini + ".before-apply");
        const Outcome run = traced("fdatasync", when, applyArguments(f), m_home, "EIO");
        QVERIFY(!run.killed);
        QCOMPARE(run.exitCode, 2);
        const QString said = QString::fromLocal8Bit(run.err);
        QVERIFY2(said.contains(QDir::toNativeSeparators(failing) + ": ")
                     && said.contains("Input/output error"),
                 qPrintable(said));
        QVERIFY2(said.contains("Nothing was changed.") || said.contains("That file is as it was."),
                 qPrintable(said));
        QVERIFY2(!said.contains("Undo"), qPrintable(said));
        QCOMPARE(readFile(f.iniTarget), settingsBefore);
        QCOMPARE(readFile(f.ini + ".before-apply"), keptBefore);
        if (what == "mgba")
            QCOMPARE(readFile(f.config), oldConfig);
        QVERIFY(madeForItself(f.folder).isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--readable-child") == 0) {
        QCoreApplication app(argc, argv);
        return runReadableChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestKilledApply test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedapply.moc"
