/*
 * Runs emulators as child processes on private X servers and judges each by the save file it
 * leaves. A VirtualDisplays object starts the servers and must outlive the runs, which take their
 * display names from it. Both run functions block until their emulators have ended, so the save
 * file can be read as soon as they return. For a VisualBoyAdvance run, Vba18Run::savePath gives
 * the path to hand to saveSeen, and saveSeenName words the answer for a message. The processes'
 * output is thrown away, so the save file is the evidence of how a run went.
 */
#include "visualboyadvance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace realreader {

// The size is judged first, and the content only where sizes are shared. The two EEPROM sizes, 512
// and 8192 bytes, are accepted without a look at the bytes.
SaveSeen saveSeen(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SaveSeen::NoFile;
    const QByteArray bytes = file.readAll();
    if (bytes.size() == 512 || bytes.size() == 8192)
        return SaveSeen::Eeprom;
    // Past this check the fixed offsets below are in range: the highest, 0x5555, is 21845, well
    // inside 65536.
    if (bytes.size() != 65536 && bytes.size() != 131072)
        return SaveSeen::Other;
    if (bytes[0] != '\x42')
        return SaveSeen::Other; // the ROM's one byte was not written
    // Flash takes the command bytes as commands; SRAM stores them.
    const char at2AAA = bytes[0x2AAA], at5555 = bytes[0x5555];
    if (at2AAA == '\xff' && at5555 == '\xff')
        return bytes.size() == 65536 ? SaveSeen::Flash64K : SaveSeen::Flash128K;
    // The size counts here too: a file of 131072 bytes with the SRAM pattern is Other.
    if (bytes.size() == 65536 && at2AAA == '\x55' && at5555 == '\xa0')
        return SaveSeen::Sram;
    return SaveSeen::Other;
}

const char *saveSeenName(SaveSeen seen)
{
    // There is no default case, so a compiler can warn when a new SaveSeen value is not handled.
    switch (seen) {
    case SaveSeen::NoFile:
        return "no save file";
    case SaveSeen::Eeprom:
        return "EEPROM";
    case SaveSeen::Sram:
        return "SRAM";
    case SaveSeen::Flash64K:
        return "Flash 64K";
    case SaveSeen::Flash128K:
        return "Flash 128K";
    case SaveSeen::Other:
        break;
    }
    return "a save file the ROM does not write";
}

namespace {

// The pid an X server wrote into its display's lock file; 0 when there is none.
qint64 lockHolder(int display)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    // The lock holds the pid as padded text with a line end: "      1234\n" gives 1234. Text that
    // is no number gives 0, the same as no lock.
    return lock.readAll().trimmed().toLongLong();
}

} // namespace

VirtualDisplays::VirtualDisplays(int wanted)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed");
        return;
    }
    // Displays are tried in order until enough servers run or the ten numbers are used up.
    for (int display = 160; display <= 169 && int(m_names.size()) < wanted; ++display) {
        // A lock left behind by a dead server also counts as taken, as only the number in it is
        // read.
        if (lockHolder(display) != 0)
            continue; // another server has it
        auto server = std::make_unique<QProcess>();
        server->setStandardOutputFile(QProcess::nullDevice());
        server->setStandardErrorFile(QProcess::nullDevice());
        const QString name = QStringLiteral(":%1").arg(display);
        server->start(xvfb, {name, QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("320x240x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!server->waitForStarted(3000))
            continue;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        QDeadlineTimer deadline(5000);
        bool ready = false;
        while (!deadline.hasExpired() && server->state() == QProcess::Running) {
            // The pid must be this server's own, or another server that took the display meanwhile
            // would pass for it. The socket must exist as well, because clients connect through
            // it.
            if (lockHolder(display) == server->processId() && QFileInfo::exists(socket)) {
                ready = true;
                break;
            }
            QThread::msleep(20);
        }
        if (!ready) {
            // The wait lets the failed server end before the next display is tried.
            server->kill();
            server->waitForFinished(3000);
            continue;
        }
        m_names << name;
        m_servers.push_back(std::move(server));
    }
    // Getting fewer servers than wanted is no failure: with three wanted and two started, names()
    // holds two and failure() stays empty.
    if (m_names.isEmpty())
        m_failure = QStringLiteral("no X server could be started on :160 to :169");
}

VirtualDisplays::~VirtualDisplays()
{
    // All are told to end before any is waited for, so they shut down side by side instead of one
    // after another.
    for (auto &server : m_servers)
        server->terminate();
    for (auto &server : m_servers)
        if (!server->waitForFinished(3000))
            server->kill();
}

QString vba18Program()
{
    return QStandardPaths::findExecutable(QStringLiteral("VisualBoyAdvance"));
}

QString Vba18Run::savePath() const
{
    // The home chosen here must match the HOME that runVba18 sets. Only the last suffix is cut, so
    // "game.v1.gba" is saved as "game.v1.sav".
    return (home.isEmpty() ? folder : home) + QStringLiteral("/.vba/")
           + QFileInfo(rom).completeBaseName() + QStringLiteral(".sav");
}

QString mgbaProgram()
{
    // PATH is not searched, so a copy installed elsewhere counts as absent.
    const QString installed = QStringLiteral("/usr/games/mgba");
    return QFileInfo(installed).isExecutable() ? installed : QString();
}

void runMgba(const QString &folder, const QString &home, const QString &rom, const QString &display,
             int milliseconds)
{
    QProcess emulator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    // SDL's dummy driver plays nothing, so the run needs no sound device.
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    emulator.setProcessEnvironment(environment);
    emulator.setWorkingDirectory(folder);
    emulator.setStandardOutputFile(QProcess::nullDevice());
    emulator.setStandardErrorFile(QProcess::nullDevice());
    emulator.start(mgbaProgram(), {rom});
    emulator.waitForStarted(3000);
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    emulator.terminate();
    // The kill is a last resort after five seconds, since a killed emulator cannot write anything
    // more.
    if (!emulator.waitForFinished(5000)) {
        emulator.kill();
        emulator.waitForFinished(3000);
    }
}

// `displays` must not be empty when there are runs, because its size is the divisor that picks
// each run's display.
void runVba18(const QList<Vba18Run> &runs, const QStringList &displays, int milliseconds)
{
    const QString program = vba18Program();
    std::vector<std::unique_ptr<QProcess>> emulators;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        auto emulator = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"),
                           runs[i].home.isEmpty() ? runs[i].folder : runs[i].home);
        // Five runs on two displays get displays 0, 1, 0, 1, 0.
        environment.insert(QStringLiteral("DISPLAY"), displays[i % displays.size()]);
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        emulator->setProcessEnvironment(environment);
        emulator->setWorkingDirectory(runs[i].folder);
        emulator->setStandardOutputFile(QProcess::nullDevice());
        emulator->setStandardErrorFile(QProcess::nullDevice());
        emulator->start(program, {runs[i].rom});
        emulators.push_back(std::move(emulator));
    }
    // The sleep starts only once every start has been waited for, so a slow starter does not lose
    // its running time.
    for (auto &emulator : emulators)
        emulator->waitForStarted(3000);
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    for (auto &emulator : emulators)
        emulator->terminate();
    for (auto &emulator : emulators)
        if (!emulator->waitForFinished(5000)) {
            emulator->kill();
            emulator->waitForFinished(3000);
        }
}

} // namespace realreader
