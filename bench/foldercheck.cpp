/*
 * Times a program's folder check over zipped and plain ROMs, next to simple tools reading the same
 * files. Registration must come first: it fills one shared record with paths, the core count and
 * the generated fixtures, and the benchmark functions read that record when they run later. Each
 * case first does an untimed pass to warm the cache, then reports the seconds measured around the
 * child processes. A failed requirement ends the whole benchmark, so no figure comes from a broken
 * run.
 */
#include "foldercheck.h"

#include "benchfixtures.h"
#include "childprocess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr int romCount = 64;
constexpr std::size_t romSize = 4u << 20;

struct FolderCheck {
    std::string program, plainFolder, zipFolder, settings, report, unzip, cat;
    std::vector<std::string> plainRoms, zips;
    Environment home; // the check's own home, where the build it judges for reads the file
    int cores = 1;
};
// Null until registerFolderCheck points it at its static record, which lives until the program
// exits, so the registered cases can still use it.
FolderCheck *check = nullptr;

// Unlike assert, this also runs in builds with NDEBUG.
void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what);
        std::exit(1);
    }
}

// The affinity mask comes first because a process may be held to fewer cores than the machine has.
// The fallback may report 0 for unknown, hence the minimum of 1.
int usableCores()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Four letters, with the index in base 26 in the middle: 0 gives CAAE, 27 gives CBBE and 63 gives
// CCLE. Codes are distinct below 676, so each ROM has a settings section of its own.
std::string codeFor(int index)
{
    return "C" + std::string(1, char('A' + index / 26 % 26)) + char('A' + index % 26) + "E";
}

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> checkCommand(const std::string &folder, const char *format)
{
    return {check->program, "--check", folder, "--settings", check->settings, "--format", format};
}

// One untimed pass that also shows the check read every ROM and found every section.
void warmAndVerify(const std::string &folder)
{
    std::vector<std::string> argv = checkCommand(folder, "csv");
    const ChildRun run = runChildToEnd(argv, check->report, check->home);
    const std::string report = readAll(check->report);
    // Tested before the exit status, so that an unread settings file is named as the cause rather
    // than a general failure.
    require(report.find("settings_file_not_read") == std::string::npos,
            "the build judged for reads the settings file checked");
    require(run.exitStatus == 0, "the check passed every ROM");
    // One line more than the ROMs, for the heading: 64 ROMs need 65 line ends.
    require(std::count(report.begin(), report.end(), '\n') == romCount + 1,
            "the check gave a row for every ROM");
    require(report.find(",ok,") != std::string::npos
                && report.find("FLASH1M_V103") != std::string::npos,
            "the check found the library names");
}

void checkFolder(benchmark::State &state, const std::string &folder)
{
    warmAndVerify(folder);
    std::vector<double> peaks;
    for (auto _ : state) {
        const ChildRun run = runChildToEnd(checkCommand(folder, "text"), {}, check->home);
        require(run.exitStatus == 0, "the check passed every ROM");
        // The child's own seconds count, not the loop's, so the case must be registered with
        // UseManualTime.
        state.SetIterationTime(run.seconds);
    }
    // The peak memory from a small helper process of its own (see measurechild.cpp).
    const ChildRun measured =
        runMeasuredChild(fs::path(check->program).parent_path().string() + "/bench_measure_child",
                         checkCommand(folder, "text"), check->home);
    require(measured.exitStatus == 0, "the measured check passed every ROM");
    state.counters["peak_rss_kib"] = double(measured.peakKib);
    // 64 MiB plus two ROMs for each core, in KiB: with 4 cores, 65536 + 2 * 4 * 4096 = 98304. It
    // is reported beside the peak for comparison; nothing here enforces it.
    state.counters["memory_bound_kib"] = double(64 * 1024 + 2 * check->cores * int(romSize / 1024));
    state.counters["cores"] = check->cores;
}

void floorUnzipEach(benchmark::State &state)
{
    for (const std::string &zip : check->zips) // warm the cache
        runChildToEnd({check->unzip, "-p", zip});
    for (auto _ : state) {
        // One iteration is the sum over all the archives, each inflated by a process of its own,
        // so starting 64 processes is part of this floor.
        double seconds = 0;
        for (const std::string &zip : check->zips) {
            const ChildRun run = runChildToEnd({check->unzip, "-p", zip});
            require(run.exitStatus == 0, "unzip -p inflated the archive");
            seconds += run.seconds;
        }
        state.SetIterationTime(seconds);
    }
}

void floorCatAll(benchmark::State &state)
{
    std::vector<std::string> argv{check->cat};
    // All the images go to a single cat, so this floor pays for one process start only.
    argv.insert(argv.end(), check->plainRoms.begin(), check->plainRoms.end());
    runChildToEnd(argv); // warm the cache
    for (auto _ : state) {
        const ChildRun run = runChildToEnd(argv);
        require(run.exitStatus == 0, "cat read every image");
        state.SetIterationTime(run.seconds);
    }
}

void makeFixtures(FolderCheck &c, const std::string &root)
{
    c.plainFolder = root + "/check-plain";
    c.zipFolder = root + "/check-zipped";
    c.report = root + "/check-report.csv";
    fs::create_directories(c.plainFolder);
    fs::create_directories(c.zipFolder);
    // A home of the check's own, so that the settings file is where the build judged for
    // (VBA-M 2.2, the default) reads it, as a player's is, and the benchmark's window store
    // (which may have chosen an mGBA file meanwhile) is not read.
    const std::string home = root + "/check-home";
    // Must stay below the XDG_CONFIG_HOME set just after, or the program would look for its
    // settings elsewhere.
    c.settings = home + "/.config/visualboyadvance-m/vba-over.ini";
    fs::create_directories(fs::path(c.settings).parent_path());
    c.home = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
              "XDG_DATA_HOME=" + home + "/.local/share", "XDG_CACHE_HOME=" + home + "/.cache"};

    std::string settings;
    for (int i = 0; i < romCount; ++i) {
        const std::string code = codeFor(i);
        // The section name is the code also passed to makeRomImage for the same index, which ties
        // each section to its ROM.
        settings += "\r\n# Check Game " + std::to_string(i) + "\r\n[" + code
                    + "]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n";
        c.plainRoms.push_back(c.plainFolder + "/game" + std::to_string(i) + ".gba");
        c.zips.push_back(c.zipFolder + "/game" + std::to_string(i) + ".zip");
    }
    benchfixtures::writeFile(c.settings, settings);

    // Deflating 256 MiB takes a while on one core.
    std::vector<std::thread> makers;
    const int threads = std::min(c.cores, 16);
    for (int t = 0; t < threads; ++t) {
        // Thread t takes every threads-th index: with 4 threads, thread 1 makes 1, 5, 9 and so on
        // up to 61. No lock is needed, since the path lists are complete before the first thread
        // starts and no two threads write the same file.
        makers.emplace_back([&c, t, threads] {
            for (int i = t; i < romCount; i += threads) {
                std::string rom =
                    benchfixtures::makeRomImage(romSize, "CHECK" + std::to_string(i), codeFor(i));
                // Each replacement is as long as the text it puts in, so the image keeps its size.
                // warmAndVerify looks for this name in the report, so change both together.
                rom.replace(0x100000, 12, "FLASH1M_V103");
                rom.replace(0x200000, 11, "SIIRTC_V001");
                benchfixtures::writeFile(c.plainRoms[std::size_t(i)], rom);
                benchfixtures::writeZip(c.zips[std::size_t(i)], "game.gba", rom);
            }
        });
    }
    // Every file must be finished before registerFolderCheck adds up the archive sizes.
    for (std::thread &maker : makers)
        maker.join();
}

// An empty result means the tool is in none of the three folders; PATH is not searched.
std::string findProgram(const char *name)
{
    for (const char *folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
        const std::string path = std::string(folder) + name;
        if (fs::exists(path))
            return path;
    }
    return {};
}

} // namespace

// Call only after registerFolderCheck, as the shared pointer is null before that.
CheckFixtures checkFixtures()
{
    return {check->plainFolder, check->settings, romCount, int(romSize / 1024), check->cores};
}

void registerFolderCheck(const std::string &root, const std::string &bin)
{
    static FolderCheck c;
    check = &c;
    c.program = bin + "/tamsel";
    require(fs::exists(c.program), "the tamsel program is built beside the benchmark");
    c.unzip = findProgram("unzip");
    c.cat = findProgram("cat");
    require(!c.unzip.empty() && !c.cat.empty(), "unzip and cat are installed");
    // Must be set before makeFixtures, which takes its number of threads from it.
    c.cores = usableCores();
    makeFixtures(c, root);

    std::uintmax_t zipped = 0;
    for (const std::string &zip : c.zips)
        zipped += fs::file_size(zip);
    benchmark::AddCustomContext("check_folders", std::to_string(romCount) + " ROMs of "
                                                     + std::to_string(romSize) + " bytes; zipped "
                                                     + std::to_string(zipped) + " bytes");
    benchmark::AddCustomContext("cores", std::to_string(c.cores));

    using benchmark::RegisterBenchmark;
    // Each check is registered just before its floor, so the two stand together in the results.
    RegisterBenchmark("check_zipped", checkFolder, c.zipFolder)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("floor_unzip_each", floorUnzipEach)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("check_plain", checkFolder, c.plainFolder)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("floor_cat_all", floorCatAll)->UseManualTime()->Unit(benchmark::kMillisecond);
}
