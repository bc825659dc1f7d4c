#pragma once

#include "checkrows.h"
#include "folderwalk.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tamsel {

class RomReader;
class ZipitLibrary;

// What a walk found, split: the files to read, and for each folder that could not be listed the
// file whose row says why.
struct FilesToCheck {
    std::vector<std::string> paths;
    std::vector<CheckedRom> unlisted;
};
FilesToCheck filesToCheck(const FolderWalk &walk);

// The cores this process may run on.
unsigned usableCores();

// Reads files (a ROM image, or an archive holding one) on several threads, looks each game up
// in the settings file's bytes, and in mGBA's config.ini when given, and looks once for its save
// file where `build` keeps it (`home`: the user's home folder). A file that cannot be read, or
// vanished since it was found, has a row that says why. The bytes looked in must outlive it.
class ReaderPool {
public:
    struct Events {
        std::function<void(const std::string &path)> started;
        std::function<void(const CheckedRom &rom)> read;
        std::function<void()> finished; // on the last reader's thread
    };

    ReaderPool(std::vector<std::string> paths, std::string_view settings, const Build &build,
               QString home, std::optional<std::string_view> mgbaConfig, unsigned threads);
    ~ReaderPool();
    ReaderPool(const ReaderPool &) = delete;
    ReaderPool &operator=(const ReaderPool &) = delete;

    // Starts the readers and returns at once; the events come from their threads.
    void start(Events events);
    // The files being read are left unfinished, without a row, and no other is begun.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    // Waits for the readers and gives every file read, in the order of the paths.
    std::vector<CheckedRom> finish();

private:
    std::vector<std::string> m_paths;
    std::string_view m_settings;
    const Build &m_build;
    QString m_home;
    std::optional<std::string_view> m_mgbaConfig;
    unsigned m_threads;
    std::vector<CheckedRom> m_roms;
    std::unique_ptr<bool[]> m_done;
    std::unique_ptr<ZipitLibrary> m_zipit;
    std::vector<std::unique_ptr<RomReader>> m_readers; // one per thread
    std::vector<std::thread> m_workers;
    std::thread m_releaser; // frees the readers once the reading ends
    std::atomic<std::size_t> m_next = 0;
    std::atomic<std::size_t> m_left = 0;
    std::atomic<bool> m_cancelled = false;
};

// Reads each file on `threads` threads and waits for them all. The rows come in the order of
// `paths`.
std::vector<CheckedRom> checkFiles(const std::vector<std::string> &paths, std::string_view settings,
                                   unsigned threads, const Build &build, const QString &home,
                                   std::optional<std::string_view> mgbaConfig = std::nullopt);

} // namespace tamsel
