#include "checkrun.h"

#include "checkapply.h"
#include "emulator/ownoptions.h"
#include "emulator/settingsplaces.h"
#include "files/console.h"
#include "files/errors.h"
#include "files/fileendings.h"
#include "files/filepath.h"
#include "files/wholefile.h"
#include "folderwalk.h"
#include "rom/header.h"
#include "rom/romreader.h"
#include "rom/zipitlibrary.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#endif

namespace tamsel {

namespace {

void sayOnStandardError(const QString &line)
{
    console::writeLine(stderr, QStringLiteral("tamsel: ") + line);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The cores this process may run on.
unsigned usableCores()
{
#ifdef __linux__
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// "done of found: the current file" on one line of standard error, rewritten as it goes.
class Progress {
public:
    explicit Progress(std::size_t total) : m_total(total), m_shown(::isatty(STDERR_FILENO) == 1) {}

    void started(const std::string &path)
    {
        if (!m_shown)
            return;
        const std::lock_guard lock(m_mutex);
        m_current = path;
    }

    void finished()
    {
        if (!m_shown)
            return;
        const std::lock_guard lock(m_mutex);
        ++m_done;
        m_changed.notify_one();
    }

    // Shows the count until every file is done, then clears the line.
    void showUntilDone()
    {
        if (!m_shown)
            return;
        std::unique_lock lock(m_mutex);
        // At least once, however quickly the files are done.
        for (;;) {
            std::string current = m_current;
            if (current.size() > 60)
                current = "..." + current.substr(current.size() - 57);
            console::write(stderr, QStringLiteral("\r\033[K%1 of %2: %3")
                                       .arg(m_done)
                                       .arg(m_total)
                                       .arg(decodeFileName(QByteArray::fromStdString(current)))
                                       .toUtf8());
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

} // namespace

FilesToCheck filesToCheck(const FolderWalk &walk)
{
    FilesToCheck split;
    for (const FoundFile &found : walk.files) {
        if (found.problem.empty()) {
            split.paths.push_back(found.path);
            continue;
        }
        CheckedRom folder;
        folder.path = found.path;
#ifdef _WIN32
        // The Windows walk gives its reasons in UTF-8, as it gives the paths.
        const QString problem = decodeFileName(QByteArray::fromStdString(found.problem));
#else
        const QString problem = QString::fromLocal8Bit(found.problem.c_str());
#endif
        folder.rom.failure =
            found.folder
                ? Failure::of(QStringLiteral("Could not list the folder"),
                              decodeFileName(found.path.c_str()),
                              QStringLiteral("the folder could not be listed: %1").arg(problem))
                : romUnreadable(decodeFileName(found.path.c_str()), problem);
        split.unlisted.push_back(std::move(folder));
    }
    return split;
}

std::vector<CheckedRom> checkFiles(const std::vector<std::string> &paths, std::string_view settings,
                                   unsigned threads, const Build &build, const QString &home,
                                   std::optional<std::string_view> mgbaConfig)
{
    std::vector<CheckedRom> roms(paths.size());
    ZipitLibrary zipit;
    const bool needsZipit = std::any_of(paths.begin(), paths.end(), [](const std::string &path) {
        return hasZipEnding(decodeFileName(path.c_str()));
    });
    const bool zipitLoaded = needsZipit && zipit.load();

    Progress progress(paths.size());
    std::atomic<std::size_t> next = 0;
    auto work = [&](RomReader &reader) {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            progress.started(paths[i]);
            CheckedRom &checked = roms[i];
            checked.path = paths[i];
            checked.rom = reader.read(FilePath::ofBytes(QByteArray::fromStdString(paths[i])));
            if (checked.rom.scan) {
                lookUpSection(checked, settings, build);
                checked.saveFile = lookForSaveFile(
                    build.savePlace, FilePath::ofBytes(QByteArray::fromStdString(paths[i])), home);
                if (mgbaConfig)
                    lookUpOverride(checked, *mgbaConfig);
            }
            progress.finished();
        }
    };
    const std::size_t count =
        std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(1, paths.size()));
    // The readers, and the room each keeps, outlive the threads: memory given back while other
    // threads still run makes every core they run on flush its address cache.
    std::vector<std::unique_ptr<RomReader>> readers;
    for (std::size_t i = 0; i < count; ++i)
        readers.push_back(
            std::make_unique<RomReader>(zipitLoaded ? &zipit : nullptr, zipit.errorString()));
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < count; ++i)
        workers.emplace_back(work, std::ref(*readers[i]));
    progress.showUntilDone();
    for (std::thread &worker : workers)
        worker.join();
    return roms;
}

int runCheck(const CheckOptions &options)
{
    const FolderWalk walk = walkFolder(encodeFileName(options.folder).toStdString());
    if (!walk.failure.empty()) {
        sayOnStandardError(QStringLiteral("cannot check %1: %2.")
                               .arg(nativePath(options.folder),
                                    decodeFileName(QByteArray::fromStdString(walk.failure))));
        return checkRefused;
    }

    ReadResult settings = readWholeFile(options.settingsFile);
    if (settings.failure && settings.failure->number == error::fileNotFound) {
        sayOnStandardError(QStringLiteral("the settings file %1 does not exist, so every ROM is "
                                          "judged as having no section.")
                               .arg(nativePath(options.settingsFile)));
    } else if (settings.failure) {
        sayOnStandardError(QStringLiteral("cannot read the settings file %1: %2.")
                               .arg(nativePath(options.settingsFile), settings.failure->reason));
        return checkRefused;
    }

    // A build that reads another file is judged by that one, as it stands. --apply writes the
    // file it was given and reports it as written.
    const Build &build = *options.build;
    const SettingsFileRead read =
        settingsFileRead(build, options.settingsFile, currentPlaceEnvironment());
    const bool notRead = read.state == SettingsFileRead::State::ReadsOther && !options.apply;
    if (notRead) {
        settings = read.readsExists ? readWholeFile(read.reads) : ReadResult{};
        if (settings.failure) {
            sayOnStandardError(QStringLiteral("cannot read the settings file %1: %2.")
                                   .arg(read.reads, settings.failure->reason));
            return checkRefused;
        }
    }

    std::optional<ReadResult> mgbaConfig;
    if (!options.mgbaConfig.isEmpty()) {
        mgbaConfig = readWholeFile(options.mgbaConfig);
        if (mgbaConfig->failure && mgbaConfig->failure->number == error::fileNotFound) {
            sayOnStandardError(QStringLiteral("mGBA's file %1 does not exist, so every ROM is "
                                              "judged as having no override.")
                                   .arg(nativePath(options.mgbaConfig)));
        } else if (mgbaConfig->failure) {
            sayOnStandardError(
                QStringLiteral("cannot read mGBA's file %1: %2.")
                    .arg(nativePath(options.mgbaConfig), mgbaConfig->failure->reason));
            return checkRefused;
        }
    }

    FilesToCheck toCheck = filesToCheck(walk);
    const std::vector<std::string> &paths = toCheck.paths;
    std::vector<CheckedRom> &folders = toCheck.unlisted;
    if (paths.empty() && folders.empty()) {
        sayOnStandardError(
            QStringLiteral("there is no .gba or .zip file in %1.").arg(nativePath(options.folder)));
        if (options.format == ReportFormat::Text)
            return checkAllOk;
    }

    BuildSurroundings ownOptions;
    if (build.readsOwnOptions.value) {
        // In the wx build's own folder, wherever the file checked is.
        const QString own = buildSettingsFile(build, currentPlaceEnvironment());
        const OwnOptionsFound found = findOwnOptions(own.isEmpty() ? options.settingsFile : own);
        ownOptions.ownOptions = found.options;
        ownOptions.ownOptionsFromFile = found.source == OwnOptionsFound::Source::File;
        if (found.source == OwnOptionsFound::Source::Unreadable)
            sayOnStandardError(QStringLiteral("cannot read %1: %2; its options are taken as "
                                              "shipped.")
                                   .arg(nativePath(found.path), found.reason));
    }
    std::vector<CheckedRom> roms =
        checkFiles(paths, settings.bytes, usableCores(), build, homeFolder(),
                   mgbaConfig ? std::optional<std::string_view>(mgbaConfig->bytes) : std::nullopt);
    std::move(folders.begin(), folders.end(), std::back_inserter(roms));
    std::vector<CheckRow> rows;
    bool writeFailed = false;
    if (options.apply) {
        std::optional<std::string> judged;
        if (!settings.failure)
            judged = std::move(settings.bytes);
        std::optional<std::vector<CheckRow>> applied =
            applySuggestions(options.settingsFile, std::move(judged), roms, build, ownOptions,
                             options.mgbaConfig, &writeFailed);
        if (!applied)
            return checkRefused;
        rows = std::move(*applied);
    } else {
        rows = checkRows(roms, build, ownOptions);
    }
    if (notRead)
        markSettingsFileNotRead(rows, read.reads, read.readsExists);
    const QByteArray report = writeReport(rows, options.format, mgbaConfig.has_value());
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
