/*
 * Reads a list of files on several threads and fills a CheckedRom with what the settings file, the
 * save place and mGBA's file hold for each game. The workers draw indexes from the shared counter
 * m_next and write only to their own slots of m_roms and m_done, so no lock is needed. start comes
 * before finish, which joins the workers and gathers the finished slots in path order.
 */
#include "checkrun.h"

#include "checkapply.h"
#include "files/fileendings.h"
#include "files/filepath.h"
#include "rom/header.h"
#include "rom/romreader.h"
#include "rom/zipitlibrary.h"
#include "savefile/savefile.h"

#include <QFile>

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace tamsel {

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

unsigned usableCores()
{
#ifdef __linux__
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    // hardware_concurrency may give 0 where the count is not known, so 1 is the least returned.
    // Linux comes here only when the affinity call fails.
    return std::max(1u, std::thread::hardware_concurrency());
}

// The arrays are sized from the member m_paths, as the parameter has been moved from by then, so
// m_paths must stay declared before them. m_done starts all false; a std::vector<bool> would pack
// its bits, which threads cannot write side by side without a race.
ReaderPool::ReaderPool(std::vector<std::string> paths, std::string_view settings,
                       const Build &build, QString home, std::optional<std::string_view> mgbaConfig,
                       unsigned threads)
    : m_paths(std::move(paths)), m_settings(settings), m_build(build), m_home(std::move(home)),
      m_mgbaConfig(mgbaConfig), m_threads(threads), m_roms(m_paths.size()),
      m_done(std::make_unique<bool[]>(m_paths.size()))
{
}

ReaderPool::~ReaderPool()
{
    // Cancelling first keeps the joins short. The readers are freed only afterwards, as the
    // workers hold references to them.
    m_cancelled = true;
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
    m_readers.clear();
    if (m_releaser.joinable())
        m_releaser.join();
}

void ReaderPool::start(Events events)
{
    const bool needsZipit = std::any_of(m_paths.begin(), m_paths.end(), [](const std::string &p) {
        return hasZipEnding(decodeFileName(p.c_str()));
    });
    m_zipit = std::make_unique<ZipitLibrary>();
    const bool zipitLoaded = needsZipit && m_zipit->load();
    ZipitLibrary *zipit = zipitLoaded ? m_zipit.get() : nullptr;
    const QString zipitFailure = m_zipit->errorString();

    // At least one reader, and no more than there are files: 8 threads for 3 paths give 3, and 0
    // threads give 1.
    const std::size_t count =
        std::clamp<std::size_t>(m_threads, 1, std::max<std::size_t>(1, m_paths.size()));
    // With no worker to call it, finished is called here, on the caller's thread.
    if (m_paths.empty()) {
        if (events.finished)
            events.finished();
        return;
    }
    // Set before the first worker exists, or a quick one would count down from zero.
    m_left = count;
    // The readers, and the room each keeps, outlive the threads: memory given back while other
    // threads still run makes every core they run on flush its address cache, one thread
    // after another, and a cancel would wait for them all.
    for (std::size_t t = 0; t < count; ++t)
        m_readers.push_back(std::make_unique<RomReader>(zipit, zipitFailure, &m_cancelled));
    for (std::size_t t = 0; t < count; ++t) {
        m_workers.emplace_back([this, events, &reader = *m_readers[t]] {
            // Each index is handed out once. After a cancel the index just taken is dropped, its
            // m_done still false.
            for (std::size_t i = m_next++; i < m_paths.size() && !m_cancelled; i = m_next++) {
                if (events.started)
                    events.started(m_paths[i]);
                CheckedRom &checked = m_roms[i];
                checked.path = m_paths[i];
                checked.rom = reader.read(FilePath::ofBytes(QByteArray::fromStdString(m_paths[i])));
                if (checked.rom.stopped)
                    break; // cancelled halfway: no row for it
                if (checked.rom.identity)
                    if (const std::optional<QString> why = notARomImage(*checked.rom.identity)) {
                        // Replacing the whole read drops its scan too, so the look-ups below are
                        // skipped for this file.
                        checked.rom = RomRead{};
                        checked.rom.failure =
                            romUnreadable(decodeFileName(checked.path.c_str()), *why);
                    }
                if (checked.rom.scan) {
                    lookUpSection(checked, m_settings, m_build);
                    checked.saveFile = lookForSaveFile(
                        m_build.savePlace,
                        FilePath::ofBytes(QByteArray::fromStdString(checked.path)), m_home);
                    if (m_mgbaConfig)
                        lookUpOverride(checked, *m_mgbaConfig);
                }
                m_done[i] = true;
                if (events.read)
                    events.read(checked);
            }
            // A cancelled worker comes here too, so finished is called once, by whichever worker
            // brings the count to zero.
            if (--m_left == 0 && events.finished)
                events.finished();
        });
    }
}

std::vector<CheckedRom> ReaderPool::finish()
{
    // After the joins the slots can be read without a lock. A worker's event must not call this,
    // since that thread would join itself.
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
    // Giving their room back takes a while (every page of the largest entry each inflated);
    // the rows and a cancel need not wait for it.
    if (m_releaser.joinable())
        m_releaser.join();
    // The join above is needed: assigning to a std::thread that is still joinable ends the
    // program.
    m_releaser = std::thread([readers = std::move(m_readers)]() mutable { readers.clear(); });
    m_readers.clear();
    std::vector<CheckedRom> read;
    read.reserve(m_roms.size());
    for (std::size_t i = 0; i < m_roms.size(); ++i)
        if (m_done[i])
            read.push_back(std::move(m_roms[i]));
    m_roms.clear();
    return read;
}

std::vector<CheckedRom> checkFiles(const std::vector<std::string> &paths, std::string_view settings,
                                   unsigned threads, const Build &build, const QString &home,
                                   std::optional<std::string_view> mgbaConfig)
{
    ReaderPool pool(paths, settings, build, home, mgbaConfig, threads);
    pool.start({});
    return pool.finish();
}

} // namespace tamsel
