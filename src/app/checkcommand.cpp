#include "checkcommand.h"

#include "check/checksession.h"
#include "files/console.h"
#include "files/filepath.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#endif

namespace tamsel {

namespace {

void sayOnStandardError(const QString &line)
{
    console::writeLine(stderr, QStringLiteral("tamsel: ") + line);
}

void sayLine(const QString &line)
{
    console::writeLine(stderr, line);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString refusalText(const CheckRefusal &refusal)
{
    switch (refusal.cause) {
    case CheckRefusal::Cause::Folder:
        return QStringLiteral("cannot check %1: %2.").arg(nativePath(refusal.path), refusal.reason);
    case CheckRefusal::Cause::SettingsFile:
        return QStringLiteral("cannot read the settings file %1: %2.")
            .arg(nativePath(refusal.path), refusal.reason);
    case CheckRefusal::Cause::MgbaFile:
        break;
    }
    return QStringLiteral("cannot read mGBA's file %1: %2.")
        .arg(nativePath(refusal.path), refusal.reason);
}

QString noticeText(const CheckNotice &notice)
{
    switch (notice.cause) {
    case CheckNotice::Cause::NoSettingsFile:
        return QStringLiteral("the settings file %1 does not exist, so every ROM is judged as "
                              "having no section.")
            .arg(nativePath(notice.path));
    case CheckNotice::Cause::NoMgbaFile:
        return QStringLiteral("mGBA's file %1 does not exist, so every ROM is judged as having "
                              "no override.")
            .arg(nativePath(notice.path));
    case CheckNotice::Cause::NoSettingsFileChosen:
        return QStringLiteral("no settings file is chosen, and where the emulator reads it is "
                              "not known here, so every ROM is judged as having no section; "
                              "name it with --settings.");
    case CheckNotice::Cause::OwnOptionsUnreadable:
        break;
    }
    return QStringLiteral("cannot read %1: %2; its options are taken as shipped.")
        .arg(nativePath(notice.path), notice.reason);
}

// The width of the terminal on `fd`: its own, or $COLUMNS, or 80.
int terminalWidth(int fd)
{
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (::GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &info)
        && info.srWindow.Right >= info.srWindow.Left)
        return info.srWindow.Right - info.srWindow.Left + 1;
#else
    struct winsize size {};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : 80;
}

// "<done> of <found>: <current file>" on one line of standard error, rewritten as it goes.
class Progress {
public:
    explicit Progress(std::size_t total) : m_total(total), m_shown(::isatty(STDERR_FILENO) == 1) {}

    ReadingEvents events()
    {
        ReadingEvents events;
        if (!m_shown)
            return events;
        events.started = [this](const std::string &path) {
            const std::lock_guard lock(m_mutex);
            m_current = path;
        };
        events.read = [this](const CheckRow &) {
            const std::lock_guard lock(m_mutex);
            ++m_done;
            m_changed.notify_one();
        };
        return events;
    }

    // Shows the count until every file is done, then clears the line.
    void showUntilDone()
    {
        if (!m_shown)
            return;
        std::unique_lock lock(m_mutex);
        // At least once, however quickly the files are done.
        for (;;) {
            // One line of the terminal: the file's name cut at the front to fit.
            const std::string count =
                std::to_string(m_done) + " of " + std::to_string(m_total) + ": ";
            const std::size_t room =
                std::size_t(std::max(12, terminalWidth(STDERR_FILENO) - 1 - int(count.size())));
            std::string current = m_current;
            if (current.size() > room)
                current = "..." + current.substr(current.size() - (room - 3));
#ifdef _WIN32
            // The paths are UTF-8 there, and a console is given the text.
            const QByteArray line = QStringLiteral("\r\033[K%1%2")
                                        .arg(QString::fromStdString(count),
                                             decodeFileName(QByteArray::fromStdString(current)))
                                        .toUtf8();
#else
            const QByteArray line = QByteArray("\r\033[K") + QByteArray::fromStdString(count)
                                    + QByteArray::fromStdString(current);
#endif
            console::write(stderr, line);
            if (m_done >= m_total)
                break;
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
        }
        console::write(stderr, "\r\033[K");
    }

private:
    const std::size_t m_total;
    const bool m_shown;
    std::size_t m_done = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_current;
};

// The widest line the text table may have: the terminal's width, or 100 columns where the
// report goes to a file or a pipe.
int reportWidth()
{
    return ::isatty(STDOUT_FILENO) == 1 ? terminalWidth(STDOUT_FILENO) : 100;
}

} // namespace

int runCheck(const CheckOptions &options)
{
    CheckSetup setup;
    setup.folder = options.folder;
    setup.settingsFile = options.settingsFile;
    setup.mgbaConfig = options.mgbaConfig;
    setup.build = options.build;
    // --apply writes the file it was given and reports it as written; a check without it
    // judges by the file the build reads.
    setup.judgeByFileRead = !options.apply;
    CheckSession session(setup);
    if (const std::optional<CheckRefusal> refusal = session.open()) {
        sayOnStandardError(refusalText(*refusal));
        return checkRefused;
    }
    for (const CheckNotice &notice : session.notices())
        sayOnStandardError(noticeText(notice));
    if (session.fileCount() == 0 && session.unlistedCount() == 0) {
        sayOnStandardError(QStringLiteral("there is no .gba or .zip file in %1.")
                               .arg(nativePath(options.folder.text())));
        if (options.format == ReportFormat::Text)
            return checkAllOk;
    }

    // The folders that could not be listed count as done from the start.
    Progress progress(session.fileCount() + session.unlistedCount());
    session.startReading(progress.events());
    progress.showUntilDone();
    session.finishReading();

    bool writeFailed = false;
    if (options.apply) {
        const ApplyReport applied = session.apply();
        for (const QString &line : applied.written)
            sayLine(line);
        for (const QString &failure : applied.failures)
            sayOnStandardError(failure);
        if (applied.outcome == ApplyReport::Outcome::Nothing
            || applied.outcome == ApplyReport::Outcome::Unchanged)
            sayOnStandardError(QStringLiteral("nothing to apply: no ROM has a suggestion that "
                                              "would change the settings file %1 or make a save "
                                              "file, so nothing was written.")
                                   .arg(nativePath(options.settingsFile.text())));
        if (applied.outcome == ApplyReport::Outcome::Refused)
            return checkRefused;
        writeFailed = applied.writeFailed;
    }
    const std::vector<CheckRow> &rows = session.rows();
    const QByteArray report = writeReport(rows, options.format, session.withMgba(), reportWidth());
    errno = 0;
    if (!console::write(stdout, report)) {
        sayOnStandardError(QStringLiteral("cannot write the report on standard output: %1.")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return checkRefused;
    }
    // A file that could not be written counts as a failed apply, whatever the rows say.
    if (writeFailed)
        return checkRefused;
    const bool allOk = std::all_of(rows.begin(), rows.end(), [](const CheckRow &row) {
        return row.verdict == BuildVerdict::Ok;
    });
    return allOk ? checkAllOk : checkNotAllOk;
}

} // namespace tamsel
