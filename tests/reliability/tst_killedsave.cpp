// Saves of a large settings file, each in a child process running the real window, killed
// with SIGKILL at random moments: the file is always the old content or the new one.
//
// The same executable is the child: started with --save-child ROM, it opens the ROM through
// File > Open, changes the settings, says "ready", waits for a line on its standard input,
// runs File > Save and says "saved".
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "userstore.h"
#include "windowcontrols.h"

#include "settingsfile/format.h"
#include "settingsfile/lines.h"
#include "settingsfile/save.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

using tamsel::frmMain;

namespace {

const QByteArray gameCode = "AXVE";

int runSaveChild(const QString &romPath)
{
    ScriptedUserInterface ui;
    ui.answer(romPath);
    frmMain window(ui);
    fixtures::trigger(window, "mnuFileOpen");
    if (!fixtures::record(window).hasSection) {
        std::fprintf(stderr, "the game's section was not found\n");
        return 2;
    }
    QCheckBox *clock = fixtures::checkBox(window, "Check1");
    clock->setChecked(!clock->isChecked());
    fixtures::option(window, "Option3")->setChecked(true);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    fixtures::trigger(window, "mnusave");
    std::fputs("saved\n", stdout);
    std::fflush(stdout);
    for (const QString &message : ui.messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    return ui.messages.isEmpty() ? 0 : 1;
}

} // namespace

class TestKilledSave : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder; // holds the settings file and nothing else
    QString m_ini;
    QString m_rom;
    QByteArray m_old;
    QByteArray m_new;

    QStringList leftovers() const
    {
        QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral("vba-over.ini"));
        return names;
    }
    void removeLeftovers() const
    {
        for (const QString &name : leftovers())
            QFile::remove(m_folder + QLatin1Char('/') + name);
    }

    // Starts a child (under `tracer`, a command that runs the rest, where one is given) and
    // waits until it is ready to save.
    bool startChild(QProcess &child, const QStringList &tracer = {})
    {
        const QStringList child_ = {QCoreApplication::applicationFilePath(),
                                    QStringLiteral("--save-child"), m_rom};
        const QStringList command = tracer + child_;
        if (!tracer.isEmpty()) {
            // The leak checker of a sanitized build cannot run under a tracer.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
            child.setProcessEnvironment(env);
        }
        child.setProgram(command.first());
        child.setArguments(command.mid(1));
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start();
        if (!child.waitForStarted(10000))
            return false;
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(30000))
                return false;
        }
        // A line ends in CR LF on Windows, where standard output is text.
        return child.readLine().trimmed() == "ready";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("settings"));
        QVERIFY(QDir().mkpath(m_folder));
        m_ini = m_folder + QStringLiteral("/vba-over.ini");
        m_rom = m_dir.filePath(QStringLiteral("game.gba"));
        fixtures::writeRom(m_rom, "KILLTEST", gameCode);

        // About 4 MB in 30000 lines, the game's section in the middle, so a save rewrites.
        QByteArray bytes;
        const QByteArray filler(120, 'f');
        for (int i = 0; i < 30000; ++i) {
            if (i == 15000)
                bytes += "[" + gameCode + "]\r\nRTCenabled=0\r\nflashSize=65536\r\nsavetype=1\r\n";
            bytes += "[G" + QByteArray::number(i).rightJustified(3, '0').right(3) + "]" + filler
                     + QByteArray::number(i) + "\r\n";
        }
        m_old = bytes;
        fixtures::writeFile(m_ini, m_old);
        tamsel::userstore::writeLocation(m_ini);

        // What a completed save writes, from the file logic alone.
        const std::string old(m_old.constData(), std::size_t(m_old.size()));
        tamsel::GameSettings shown{true, tamsel::FlashSize::K64, tamsel::SaveType::Sram};
        const tamsel::SaveResult expected = tamsel::saveSection(old, gameCode.toStdString(), shown);
        QVERIFY(expected.replaced);
        m_new = QByteArray::fromStdString(expected.bytes);
        QVERIFY(m_new != m_old);
    }

    void completedSaveWritesTheNewFileAndLeavesNoTemporaryFile()
    {
        for (int run = 0; run < 3; ++run) {
            fixtures::writeFile(m_ini, m_old);
            QProcess child;
            QVERIFY2(startChild(child), child.readAllStandardError().constData());
            child.write("go\n");
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
            QVERIFY(fixtures::readFile(m_ini) == m_new);
            QCOMPARE(leftovers(), QStringList());
        }
    }

    // The new file cannot be put on the disk (strace makes its sync fail): the save says so,
    // naming the file and the reason, and the file stays as it was.
    void aFailedSyncIsAFailedSave()
    {
        QProcess probe;
        probe.start(QStringLiteral("strace"), {"-qq", "-o", "/dev/null", "true"});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit
            || probe.exitCode() != 0)
            QSKIP("strace is not installed or may not trace here");
        fixtures::writeFile(m_ini, m_old);
        QProcess child;
        QVERIFY2(startChild(child, {"strace", "-f", "-qq", "-o", "/dev/null", "-e",
                                    "trace=fdatasync,fsync", "-e",
                                    "inject=fdatasync,fsync:error=EIO:when=1"}),
                 child.readAllStandardError().constData());
        child.write("go\n");
        QVERIFY(child.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitCode(), 1);
        QVERIFY2(said.contains("message: Could not save to the settings file "
                               + QDir::toNativeSeparators(m_ini) + ": ")
                     && said.contains("Input/output error")
                     && said.contains("Nothing was changed."),
                 qPrintable(said));
        QVERIFY(fixtures::readFile(m_ini) == m_old);
        QCOMPARE(leftovers(), QStringList());
    }

    void killedSaveLeavesTheOldOrTheNewFile()
    {
        // How long a save takes here, from "go" to "saved".
        qint64 longest = 0;
        for (int run = 0; run < 3; ++run) {
            fixtures::writeFile(m_ini, m_old);
            QProcess child;
            QVERIFY(startChild(child));
            QElapsedTimer timer;
            timer.start();
            child.write("go\n");
            while (!child.canReadLine())
                QVERIFY(child.waitForReadyRead(60000));
            longest = std::max(longest, timer.nsecsElapsed() / 1000);
            // Its end may have been seen with its last line already (so under Wine).
            QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        }
        const qint64 window = longest + longest / 3 + 1;

        const int kills = 200;
        int old = 0, fresh = 0, finishedFirst = 0, temporaryLeft = 0;
        QRandomGenerator random(20240611);
        for (int i = 0; i < kills; ++i) {
            removeLeftovers();
            fixtures::writeFile(m_ini, m_old);
            QProcess child;
            QVERIFY2(startChild(child),
                     qPrintable(QStringLiteral("child %1 did not start").arg(i)));
            const auto delay = std::chrono::microseconds(random.bounded(window));
            child.write("go\n");
            child.waitForBytesWritten(1000);
            std::this_thread::sleep_for(delay);
            const bool done = child.state() == QProcess::NotRunning;
            child.kill();
            QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(30000));

            const QByteArray now = fixtures::readFile(m_ini);
            QVERIFY2(now == m_old || now == m_new,
                     qPrintable(QStringLiteral("kill %1 after %2 us left %3 bytes, neither the old "
                                               "file (%4) nor the new (%5)")
                                    .arg(i)
                                    .arg(delay.count())
                                    .arg(now.size())
                                    .arg(m_old.size())
                                    .arg(m_new.size())));
            if (now == m_old)
                ++old;
            else
                ++fresh;
            if (done) {
                ++finishedFirst;
                QCOMPARE(leftovers(), QStringList());
            } else if (!leftovers().isEmpty()) {
                ++temporaryLeft;
            }
        }
        removeLeftovers();
        qInfo("%d kills within %lld us of the start of a save: %d left the old file, %d the new "
              "one; %d saves had finished before their kill; %d killed saves left a temporary "
              "file behind",
              kills, window, old, fresh, finishedFirst, temporaryLeft);
        // Kills landed on both sides of the replacement, so the moments cover the save.
        QVERIFY(old > 0);
        QVERIFY(fresh > 0);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--save-child") == 0) {
        // The parent's private home and store are inherited through the environment.
        QApplication app(argc, argv);
        return runSaveChild(QString::fromLocal8Bit(argv[2]));
    }
    TestEnvironment::instance();
    QApplication app(argc, argv);
    TestKilledSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedsave.moc"
