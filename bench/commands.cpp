// Each command of the program beside its floor, the least work it cannot avoid, in one run.
// The commands run as the window runs them: frmMain with its dialogs answered by a script.
#include "benchfixtures.h"
#include "childprocess.h"
#include "floors.h"
#include "foldercheck.h"
#include "scriptedanswers.h"

#include "emulator/builds.h"
#include "emulator/settingsplaces.h"
#include "frmcheck.h"
#include "frmmain.h"
#include "mgbafile/configfile.h"
#include "rom/header.h"
#include "rom/romfile.h"
#include "rom/romscan.h"
#include "settingsfile/apply.h"
#include "settingsfile/format.h"
#include "settingsfile/lookup.h"
#include "userstore.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using tamsel::frmCheck;
using tamsel::frmMain;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// makeSettingsFile() takes 8 or 9 lines a section, so 4000 sections allow 32000 to 36000 lines.
// recordResults() also counts on 4000 sections when it expects every fourth one to make 1000.
constexpr int settingsLines = 32767;
constexpr int settingsSections = 4000;
constexpr std::size_t romSize = 32u << 20;
// Exactly the 12 bytes of the header's title field, so the title read back can be compared whole,
// without padding.
const std::string romTitle = "BENCHMARKROM";
const std::string entryName = "bench.gba";

// What all the cases share. makeFixtures() fills in the paths and the input, recordResults() the
// bytes each command is expected to write, and the cases read both. A case that changes a file
// puts it back, because the next case starts from the same fixtures.
struct Setup {
    std::string root, settings, rom, zip, exportConfig, importConfig, unzipDir, unzip, bin;
    std::string mgbaConfig, mgbaConfigBytes, mgbaSavedBytes; // mGBA's file of 500 lines
    benchfixtures::SettingsFile file;
    std::string lastCode, middleCode;
    int lastLine = 0;
    std::string savedBytes, exportedBytes, importConfigBytes, importedBytes;
    std::vector<tamsel::SectionWrite> applied; // every fourth game, with other settings
    std::string appliedBytes;
    std::string romBytes;
    std::string cancelFolder; // copies of the zipped 32 MiB ROM
    int cancelCount = 0;
    // Declared before the window, which is built on it: members are destroyed in reverse order, so
    // the answers outlive the window that asks them.
    ScriptedAnswers answers;
    std::unique_ptr<frmMain> window;
};
// The benchmark functions get only their State, so they reach the fixtures through this pointer to
// main's local. It must be set before makeFixtures() runs, as restoreSettings() goes through it.
Setup *setup = nullptr;

// Ends the whole run at the first wrong result, so no time is reported for a command that did the
// wrong thing. std::exit does not unwind main, so the fixtures folder stays on the disk after a
// failure.
void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what);
        if (setup)
            for (const QString &message : setup->answers.messages)
                std::fprintf(stderr, "  message shown: %s\n", qPrintable(message));
        std::exit(1);
    }
}

void requireNoMessage()
{
    require(setup->answers.messages.isEmpty(), "the command showed a message");
}

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Opens the game of `code` as File > Open does, from a small ROM image of it (written once a
// code) that names the same libraries as the large one.
void openGame(const std::string &code)
{
    const std::string path = setup->root + "/game-" + code + ".gba";
    if (!fs::exists(path)) {
        // In 262144 bytes, a third is 87381, rounded down to the multiple of 4 at 87380, and a
        // half is 131072. Each replacement is as long as the text it replaces, so the image keeps
        // its size.
        constexpr std::size_t size = 256u << 10;
        std::string rom = benchfixtures::makeRomImage(size, romTitle, code);
        rom.replace(size / 3 & ~std::size_t(3), 12, "FLASH1M_V103");
        rom.replace(size / 2 & ~std::size_t(3), 11, "SIIRTC_V001");
        benchfixtures::writeFile(path, rom);
    }
    setup->window->openRom(q(path));
}

// Writes the whole file again from the bytes in memory. Save, Import and the apply all change the
// file, so their cases call this before each timed run and once more at the end.
void restoreSettings()
{
    benchfixtures::writeFile(setup->settings, setup->file.bytes);
}

// The folder check's settings file of 64 sections in the place of the benchmark's own, where
// the build chosen reads it, while a Check Folder window case runs; restoreSettings() puts the
// benchmark's back.
void useCheckSettings(const CheckFixtures &fixtures)
{
    benchfixtures::writeFile(setup->settings, floors::readFile(fixtures.settings));
}

// The settings file as an earlier session left it: its bytes on the disk, not only in the
// cache. The apply keeps the old file itself beside the new one, so bytes still waiting to be
// written when it starts would be written during it.
void restoreSettingsOnDisk()
{
    restoreSettings();
    // A sync covers the file's data whichever descriptor wrote it, so a descriptor opened afresh,
    // for reading only, is enough.
    const int fd = ::open(setup->settings.c_str(), O_RDONLY | O_CLOEXEC);
    require(fd >= 0 && ::fdatasync(fd) == 0, "the restored settings file is on the disk");
    ::close(fd);
}

// Seconds, the unit SetIterationTime() takes.
double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- lookup ----------------------------------------------------------------------------

void lookupLastSection(benchmark::State &state)
{
    openGame(setup->lastCode);
    for (auto _ : state)
        setup->window->setchk();
    require(setup->window->found && setup->window->sectline == setup->lastLine,
            "the lookup found the last section");
    requireNoMessage();
}

void lookupAbsentCode(benchmark::State &state)
{
    openGame(std::string(benchfixtures::absentCode));
    for (auto _ : state)
        setup->window->setchk();
    require(!setup->window->found && setup->window->linenum == settingsLines,
            "the lookup examined every line and found nothing");
    requireNoMessage();
}

// The least a lookup has to do: read the file and find its lines. DoNotOptimize keeps the compiler
// from dropping work whose result is not used otherwise.
void floorReadSplit(benchmark::State &state)
{
    for (auto _ : state) {
        const std::string bytes = floors::readFile(setup->settings);
        const auto lines = floors::splitLines(bytes);
        benchmark::DoNotOptimize(lines.data());
        require(lines.size() == std::size_t(settingsLines), "the floor split every line");
    }
}

// ---- Save ------------------------------------------------------------------------------

void saveMiddleSection(benchmark::State &state)
{
    for (auto _ : state) {
        // Save moves the section to the end of the file, so without this the second round would
        // search and rewrite a different layout. Everything up to the clock's start is preparation
        // and is left out of the manual time.
        restoreSettings();
        openGame(setup->middleCode);
        setup->window->setchk();
        require(setup->window->found, "the middle section was found before saving");
        const auto start = Clock::now();
        setup->window->mnusave_Click();
        state.SetIterationTime(since(start));
    }
    // Each round starts from the same bytes, so checking the file of the last round is enough, and
    // the check stays out of the time.
    require(floors::readFile(setup->settings) == setup->savedBytes, "Save wrote the expected file");
    requireNoMessage();
    restoreSettings();
}

void floorSave(benchmark::State &state)
{
    for (auto _ : state) {
        restoreSettings();
        const auto start = Clock::now();
        // Writes the very bytes that Save writes, so the difference between the two cases is the
        // work of finding and composing them.
        floors::writeBesideAndRename(setup->settings, setup->savedBytes);
        state.SetIterationTime(since(start));
    }
    restoreSettings();
}

// Save with mGBA's file chosen too: the settings file, then mGBA's override.
void saveWithMgba(benchmark::State &state)
{
    // The answer must be in place before the trigger, as the action asks for a path and gets this
    // one.
    setup->answers.nextPath = q(setup->mgbaConfig);
    setup->window->findChild<QAction *>(QStringLiteral("mnuMgbaFile"))->trigger();
    require(setup->window->mnuSaveForMgba->isChecked(), "mGBA's file was chosen for Save");
    for (auto _ : state) {
        restoreSettings();
        benchfixtures::writeFile(setup->mgbaConfig, setup->mgbaConfigBytes);
        openGame(setup->middleCode);
        setup->window->setchk();
        const auto start = Clock::now();
        setup->window->mnusave_Click();
        state.SetIterationTime(since(start));
    }
    require(floors::readFile(setup->settings) == setup->savedBytes, "Save wrote the expected file");
    require(floors::readFile(setup->mgbaConfig) == setup->mgbaSavedBytes,
            "Save wrote the expected override into mGBA's file");
    requireNoMessage();
    // A second trigger switches the choice off again. Left on, it would make the later cases that
    // save or open handle mGBA's file as well.
    setup->window->mnuSaveForMgba->trigger();
    require(!setup->window->mnuSaveForMgba->isChecked(), "Save is back to the settings file alone");
    restoreSettings();
}

void floorSaveTwo(benchmark::State &state)
{
    for (auto _ : state) {
        restoreSettings();
        benchfixtures::writeFile(setup->mgbaConfig, setup->mgbaConfigBytes);
        const auto start = Clock::now();
        // The same order as in Save: the settings file first, then mGBA's.
        floors::writeBesideAndRename(setup->settings, setup->savedBytes);
        floors::writeBesideAndRename(setup->mgbaConfig, setup->mgbaSavedBytes);
        state.SetIterationTime(since(start));
    }
    restoreSettings();
}

// ---- Apply ------------------------------------------------------------------------------

void applyThousand(benchmark::State &state)
{
    // Pairs the path with the bytes that each round puts back on the disk, so the sections to
    // replace are where the judged text has them. It is made once, outside the time.
    const tamsel::JudgedFile judged{q(setup->settings), setup->file.bytes};
    std::string spare; // the room of the last apply's file, as a window keeps it
    for (auto _ : state) {
        restoreSettingsOnDisk();
        const auto start = Clock::now();
        tamsel::ApplyResult result =
            tamsel::applySections(judged, setup->applied, std::move(spare));
        state.SetIterationTime(since(start));
        require(result.outcome == tamsel::ApplyResult::Outcome::Written && !result.failure,
                "the apply wrote every section");
        // Hands the buffer on to the next round. The first apply starts with an empty string and
        // later ones with room for a whole file, so they need not allocate it anew.
        spare = std::move(result.applied.after);
    }
    require(floors::readFile(setup->settings) == setup->appliedBytes,
            "the apply wrote the expected file");
    // The copy kept beside the file must hold the bytes from before the apply, which
    // restoreSettingsOnDisk() had just written.
    require(floors::readFile(q(setup->settings).toStdString() + ".before-apply")
                == setup->file.bytes,
            "the apply kept the file as it was beside it");
    restoreSettings();
}

void floorApply(benchmark::State &state)
{
    for (auto _ : state) {
        restoreSettingsOnDisk();
        const auto start = Clock::now();
        // Writes only the new file. Keeping the old one beside it is part of the apply's own time,
        // not of the floor.
        floors::writeBesideAndRename(setup->settings, setup->appliedBytes);
        state.SetIterationTime(since(start));
    }
    restoreSettings();
}

// ---- the Check Folder window -------------------------------------------------------------

// Notes when the rows' table is painted: first with a row in it, and first after every ROM
// was read.
class RowPaints : public QObject {
public:
    RowPaints(frmCheck &check, Clock::time_point start) : m_check(check), m_start(start)
    {
        // A table view paints its rows on its viewport, so the paint events go there and not to
        // the view itself.
        check.tblRows->viewport()->installEventFilter(this);
    }
    std::optional<double> firstRow, lastRow; // seconds since the start

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // An empty table is painted too, when the window first appears; only a paint with a row in
        // the model counts. The filter sees the event before the viewport does, so the times noted
        // are those at which painting begins.
        if (event->type() != QEvent::Paint || m_check.model().rowCount() == 0)
            return false;
        if (!firstRow)
            firstRow = since(m_start);
        // A paint during the reading leaves lastRow empty. If one paint meets both conditions, it
        // sets firstRow and then lastRow, so firstRow has a value whenever lastRow does.
        if (!lastRow && !m_check.reading())
            lastRow = since(m_start);
        // False lets the event go on to the viewport, which still has to paint itself.
        return false;
    }

private:
    frmCheck &m_check;
    Clock::time_point m_start;
};

void checkWindow(benchmark::State &state)
{
    const CheckFixtures fixtures = checkFixtures();
    useCheckSettings(fixtures);
    std::vector<double> firstRows;
    for (auto _ : state) {
        setup->answers.nextPath = q(fixtures.plainFolder);
        // The clock starts before the click, so both times include building and showing the
        // window.
        const auto start = Clock::now();
        setup->window->mnuFileCheck_Click();
        auto *check = setup->window->findChild<frmCheck *>(QStringLiteral("frmCheck"));
        require(check, "the window opened");
        RowPaints paints(*check, start);
        // No exec() runs in this program, so the cases drive the event loop themselves; without it
        // neither rows nor paints would arrive.
        while (!paints.lastRow)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(*paints.lastRow);
        firstRows.push_back(*paints.firstRow * 1000);
        require(check->model().rowCount() == fixtures.romCount, "the window shows every ROM");
        for (const tamsel::CheckRow &row : check->model().rows())
            require(row.verdict == tamsel::BuildVerdict::Ok, "the window passed every ROM");
        check->close();
        // Carries out the deletions posted so far. A closed window still waiting for its deletion
        // could be the one findChild() returns in the next round, since the name is the same.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(firstRows.begin(), firstRows.end());
    // The median, in milliseconds: the third of five values, and the upper middle one of an even
    // number. One slow round thus hardly moves it. The zero stands for a run without a single
    // round.
    state.counters["first_row_ms"] = firstRows.empty() ? 0 : firstRows[firstRows.size() / 2];
    // Reported beside the measurement for comparison; the case itself does not fail when the time
    // is over it.
    state.counters["first_row_target_ms"] = 50;
    restoreSettings();
    requireNoMessage();
}

// Cancel pressed while the folder is read: from the click to the reading stopped, every
// reader's thread joined. The folder is of 64 32 MiB ROMs in archives, the largest a game can
// be and the slowest to read, so each reader is in the middle of one when the click comes.
void checkWindowCancel(benchmark::State &state)
{
    const CheckFixtures fixtures = checkFixtures();
    useCheckSettings(fixtures);
    std::vector<double> stops;
    for (auto _ : state) {
        setup->answers.nextPath = q(setup->cancelFolder);
        setup->window->mnuFileCheck_Click();
        auto *check = setup->window->findChild<frmCheck *>(QStringLiteral("frmCheck"));
        require(check && check->reading(), "the window started reading");
        // The second condition ends the wait if the reading stops without giving a row; the check
        // below then fails instead of the loop running for ever.
        while (check->model().rowCount() == 0 && check->reading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Counted just before the click, to show afterwards that Cancel took no row away.
        const int shown = check->model().rowCount();
        require(check->reading() && shown > 0, "the window was still reading after a row");
        const auto start = Clock::now();
        check->cmdCancel->click();
        // Waits in steps of 1 ms rather than the 5 used elsewhere, because the quantity measured
        // here is itself short.
        while (check->reading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        const double stopped = since(start);
        state.SetIterationTime(stopped);
        stops.push_back(stopped * 1000);
        const int kept = check->model().rowCount();
        // Rows may still be added between the count and the stop, hence >=. Fewer than all 64
        // proves that the reading was really cut short and had not simply finished.
        require(kept >= shown && kept < setup->cancelCount,
                "cancel kept the rows read and stopped before the end");
        // A ROM dropped halfway must leave no row, as it would look like a file that cannot be
        // read.
        for (const tamsel::CheckRow &row : check->model().rows())
            require(row.verdict != tamsel::BuildVerdict::Unreadable, "every row kept was read");
        check->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(stops.begin(), stops.end());
    state.counters["stop_ms"] = stops.empty() ? 0 : stops[stops.size() / 2];
    state.counters["stop_target_ms"] = 100;
    restoreSettings();
    requireNoMessage();
}

// The memory the window's check adds: a process of its own starts the window, runs Check
// Folder over the 64 plain ROMs and says its peak before and after (checkwindowmemory.cpp).
void checkWindowMemory(benchmark::State &state)
{
    // A process's peak never goes down, and this one already holds a 32 MiB ROM image, so the
    // window's share can only be seen in a fresh process.
    const CheckFixtures fixtures = checkFixtures();
    const std::string output = setup->root + "/check-window-memory.txt";
    std::vector<double> added;
    for (auto _ : state) {
        const ChildRun run =
            runChildToEnd({setup->bin + "/bench_check_window_memory", fixtures.plainFolder,
                           fixtures.settings, std::to_string(fixtures.romCount)},
                          output);
        // The program exits with 0 only if its table has the expected number of rows, each with
        // the verdict Ok, and no message was shown.
        require(run.exitStatus == 0, "the window checked every ROM");
        state.SetIterationTime(run.seconds);
        long startupKib = 0, peakKib = 0;
        std::FILE *said = std::fopen(output.c_str(), "r");
        require(said && std::fscanf(said, "%ld %ld", &startupKib, &peakKib) == 2,
                "the window said its peak memory");
        std::fclose(said);
        // Output of "61440 92160" means a peak of 60 MiB once the main window was painted and of
        // 90 MiB after the check: 30720 KiB added.
        added.push_back(double(peakKib - startupKib));
    }
    std::sort(added.begin(), added.end());
    state.counters["added_kib"] = added.empty() ? 0 : added[added.size() / 2];
    // 64 MiB plus two ROMs for each core. With 8 cores and ROMs of 8192 KiB that is 65536 + 131072
    // = 196608 KiB. The figure is only reported, like the targets of the other window cases.
    state.counters["memory_bound_kib"] = double(64 * 1024 + 2 * fixtures.cores * fixtures.romKib);
}

// ---- Export and Import -----------------------------------------------------------------

void exportLastSection(benchmark::State &state)
{
    // Export leaves the settings file alone and writes its own file again each round, so nothing
    // has to be restored and the whole loop body can be timed.
    openGame(setup->lastCode);
    setup->answers.nextPath = q(setup->exportConfig);
    for (auto _ : state)
        setup->window->mnuFileExport_Click();
    require(floors::readFile(setup->exportConfig) == setup->exportedBytes,
            "Export wrote the last section");
    requireNoMessage();
}

// Export has to find its section, so the floor reads and splits the settings file as well, and
// then writes the finished text.
void floorExport(benchmark::State &state)
{
    for (auto _ : state) {
        const std::string bytes = floors::readFile(setup->settings);
        const auto lines = floors::splitLines(bytes);
        benchmark::DoNotOptimize(lines.data());
        floors::writeBesideAndRename(setup->exportConfig, setup->exportedBytes);
    }
}

void importMiddleSection(benchmark::State &state)
{
    openGame(setup->middleCode);
    setup->answers.nextPath = q(setup->importConfig);
    for (auto _ : state) {
        // The import replaces the section and moves it to the end, so each round needs the
        // original file back before its clock starts.
        restoreSettings();
        const auto start = Clock::now();
        setup->window->mnuFileImport_Click();
        state.SetIterationTime(since(start));
    }
    require(floors::readFile(setup->settings) == setup->importedBytes,
            "Import wrote the expected file");
    requireNoMessage();
    restoreSettings();
}

// An import cannot avoid reading two files, the one imported and the settings, before it writes
// one; the floor does the same with the result ready made.
void floorImport(benchmark::State &state)
{
    for (auto _ : state) {
        restoreSettings();
        const auto start = Clock::now();
        const std::string config = floors::readFile(setup->importConfig);
        const auto configLines = floors::splitLines(config);
        const std::string bytes = floors::readFile(setup->settings);
        const auto lines = floors::splitLines(bytes);
        benchmark::DoNotOptimize(configLines.data());
        benchmark::DoNotOptimize(lines.data());
        floors::writeBesideAndRename(setup->settings, setup->importedBytes);
        state.SetIterationTime(since(start));
    }
    restoreSettings();
}

// ---- ROM identity ----------------------------------------------------------------------

void romIdentity(benchmark::State &state)
{
    const QString path = q(setup->rom);
    for (auto _ : state) {
        const tamsel::RomReadResult result = tamsel::readRomIdentity(path);
        benchmark::DoNotOptimize(result.identity);
    }
    // Read once more after the loop, so that the comparisons cost the measured rounds nothing.
    const tamsel::RomReadResult result = tamsel::readRomIdentity(path);
    require(result.identity && result.identity->code == setup->lastCode
                && result.identity->title == romTitle,
            "the ROM identity was read");
}

void floorRomIdentity(benchmark::State &state)
{
    for (auto _ : state) {
        // Title and code stand side by side in the header, 12 + 4 = 16 bytes from 0xA0, so one
        // small read covers the identity.
        const std::string bytes = floors::readSixteenBytes(setup->rom);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// ---- ROM scan -------------------------------------------------------------------------

// Names the fixture ROM carries, so the scan has something to find.
constexpr std::size_t namesInRom = 3;

// The ROM carries FLASH1M_V103, SIIRTC_V001 and FLASH_V126. With two flash names present, the scan
// must still settle on the 128K one, and the SIIRTC name must give the clock.
void requireScan(const tamsel::RomScan &scan)
{
    require(scan.nameCount == namesInRom
                && scan.detection.saveMemory == tamsel::SaveMemory::Flash128K
                && scan.detection.realTimeClock,
            "the scan found the ROM's names");
}

void scanInMemory(benchmark::State &state)
{
    // A view of the image made at the start, so this case has neither file reading nor copying in
    // its time; scanFile() measures the scan together with the file.
    const std::string_view image = setup->romBytes;
    for (auto _ : state) {
        const tamsel::RomScan scan = tamsel::scanRom(image);
        benchmark::DoNotOptimize(scan.nameCount);
    }
    requireScan(tamsel::scanRom(image));
}

void floorScanInMemory(benchmark::State &state)
{
    for (auto _ : state) {
        const std::size_t found = floors::countLibraryNames(setup->romBytes);
        benchmark::DoNotOptimize(found);
        require(found == namesInRom, "the floor found the ROM's names");
    }
}

void scanFile(benchmark::State &state)
{
    const QString path = q(setup->rom);
    for (auto _ : state) {
        const tamsel::RomFileScan read = tamsel::scanRomFile(path);
        benchmark::DoNotOptimize(read.scan);
    }
    const tamsel::RomFileScan read = tamsel::scanRomFile(path);
    // Checked before the scan is dereferenced, as a file that could not be read leaves it empty.
    require(bool(read.scan), "the ROM file was scanned");
    requireScan(*read.scan);
}

void floorReadScan(benchmark::State &state)
{
    for (auto _ : state) {
        const std::string bytes = floors::readFile(setup->rom);
        // Reads the whole file before it searches, so its time is the sum of the two steps.
        const std::size_t found = floors::countLibraryNames(bytes);
        benchmark::DoNotOptimize(found);
        require(found == namesInRom, "the floor found the ROM's names");
    }
}

// ---- openzip ---------------------------------------------------------------------------

// File > Open of the plain ROM: identity, lookup, repaint, then the scan and the panel.
void openScan(benchmark::State &state)
{
    setup->answers.nextPath = q(setup->rom);
    for (auto _ : state) {
        // Shows another game first, one whose code no section has, so that each Open has to change
        // the title, the lookup and the panel. This small Open is part of the measured time.
        openGame("----");
        setup->window->mnuFileOpen_Click();
    }
    require(setup->window->Label2->text() == q(setup->lastCode) && setup->window->found,
            "Open read the ROM and found its section");
    requireNoMessage();
}

// The same with mGBA's file chosen for Save too: the lookup reads its override, and the panel
// says what mGBA will do.
void openScanWithMgba(benchmark::State &state)
{
    // Earlier cases may have saved into this file, so it is written afresh before the window reads
    // it.
    benchfixtures::writeFile(setup->mgbaConfig, setup->mgbaConfigBytes);
    setup->answers.nextPath = q(setup->mgbaConfig);
    setup->window->findChild<QAction *>(QStringLiteral("mnuMgbaFile"))->trigger();
    require(setup->window->mnuSaveForMgba->isChecked(), "mGBA's file was chosen for Save");
    // Both dialogs take their path from nextPath, so the ROM's path may replace mGBA's only after
    // the trigger above has used it.
    setup->answers.nextPath = q(setup->rom);
    for (auto _ : state) {
        openGame("----");
        setup->window->mnuFileOpen_Click();
    }
    require(setup->window->Label2->text() == q(setup->lastCode) && setup->window->found,
            "Open read the ROM and found its section");
    // Makes sure the time includes the panel's text about mGBA, and not just the opening of the
    // ROM.
    const auto *panel = setup->window->findChild<QPlainTextEdit *>(QStringLiteral("txtEmulator"));
    require(panel && panel->toPlainText().contains(QStringLiteral("mGBA 0.10 will give the game")),
            "the panel says what mGBA will do");
    requireNoMessage();
    setup->window->mnuSaveForMgba->trigger();
    require(!setup->window->mnuSaveForMgba->isChecked(), "Save is back to the settings file alone");
}

void openZip(benchmark::State &state)
{
    // The archive holds the same ROM as bench.gba, so what this case takes beyond openScan() is
    // the cost of the archive.
    setup->answers.nextPath = q(setup->zip);
    for (auto _ : state) {
        openGame("----");
        setup->window->mnuFileOpen_Click();
    }
    require(setup->window->Label2->text() == q(setup->lastCode) && setup->window->found,
            "openzip read the ROM in the archive and found its section");
    requireNoMessage();
}

void floorUnzip(benchmark::State &state)
{
    const std::string extracted = setup->unzipDir + "/" + entryName;
    for (auto _ : state) {
        // -q keeps unzip silent, so runChild() sees no first byte and times it to its end; -o
        // overwrites without asking, which would otherwise wait for an answer.
        const ChildRun run =
            runChild({setup->unzip, "-q", "-o", setup->zip, entryName, "-d", setup->unzipDir});
        state.SetIterationTime(run.seconds);
        require(run.exitStatus == 0 && fs::file_size(extracted) == romSize, "unzip extracted");
        // Removed so that each round creates the file anew, as the first one did.
        fs::remove(extracted);
    }
}

// ---- start-up --------------------------------------------------------------------------

void startUp(benchmark::State &state, const std::string &program)
{
    // Run once for the real program and once for a minimal one, whose figures are the floor. The
    // program goes through the helper because this process is large, and a child started from it
    // directly could show part of this process's memory as its own peak.
    std::vector<double> peaks;
    for (auto _ : state) {
        const ChildRun run =
            runMeasuredChild(setup->bin + "/bench_measure_child", {setup->bin + "/" + program});
        require(run.exitStatus == 0, "the start-up program showed its window and ended");
        // The time the helper gave, not the time this loop took, which also includes starting the
        // helper.
        state.SetIterationTime(run.seconds);
        peaks.push_back(double(run.peakKib));
    }
    std::sort(peaks.begin(), peaks.end());
    state.counters["peak_rss_kib"] = peaks.empty() ? 0 : peaks[peaks.size() / 2];
}

// ---- fixtures --------------------------------------------------------------------------

void makeFixtures(Setup &s)
{
    // Where the build chosen, VBA-M 2.2, reads it: in the folder of its own vbam.ini.
    s.settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/visualboyadvance-m/vba-over.ini";
    // writeFile() creates files but no folders, so this has to exist before restoreSettings()
    // below.
    fs::create_directories(fs::path(s.settings).parent_path());
    s.rom = s.root + "/bench.gba";
    s.zip = s.root + "/bench.zip";
    s.exportConfig = s.root + "/exported.VBC";
    s.importConfig = s.root + "/imported.VBC";
    s.unzipDir = s.root + "/unzipped";
    fs::create_directories(s.unzipDir);

    s.file = benchfixtures::makeSettingsFile(settingsLines, settingsSections);
    s.lastCode = s.file.codes.back();
    s.lastLine = s.file.headerLines.back();
    // Section 2000 of 4000, whose code is BYYC; the last one is BVXF.
    s.middleCode = s.file.codes[s.file.codes.size() / 2];
    restoreSettings();

    // A flash 128K game with a clock, as its libraries name themselves, at aligned offsets.
    std::string rom = benchfixtures::makeRomImage(romSize, romTitle, s.lastCode);
    // A third of the size is 11184810, rounded down to 11184808, and a half is 16777216; both are
    // multiples of 4.
    rom.replace(romSize / 3 & ~std::size_t(3), 12, "FLASH1M_V103");
    rom.replace(romSize / 2 & ~std::size_t(3), 11, "SIIRTC_V001");
    // So close to the end that a scan has to go through nearly the whole image to count all three
    // names.
    rom.replace(romSize - 64, 10, "FLASH_V126");
    benchfixtures::writeFile(s.rom, rom);
    benchfixtures::writeZip(s.zip, entryName, rom);
    // Moved rather than copied, and only after both files are written, since `rom` no longer holds
    // the image afterwards.
    s.romBytes = std::move(rom);

    // Copies of the archive: the check reads a file under two names once.
    s.cancelFolder = s.root + "/cancel-zipped";
    fs::create_directories(s.cancelFolder);
    s.cancelCount = 64;
    for (int i = 0; i < s.cancelCount; ++i)
        fs::copy_file(s.zip, s.cancelFolder + "/game" + std::to_string(i) + ".zip");

    // The middle section of the settings file has the clock off and save type 0, so importing the
    // clock on and type 2 really changes it.
    s.importConfigBytes =
        "[" + s.middleCode + "]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n";
    benchfixtures::writeFile(s.importConfig, s.importConfigBytes);

    // mGBA's file: 500 lines of its own sections and other games' overrides, and the game's.
    s.mgbaConfig = s.root + "/config.ini";
    // The overrides are for M1000 to M1123, so none of them can be taken for the game's, whose
    // code begins with B.
    for (int i = 0; i < 124; ++i)
        s.mgbaConfigBytes +=
            "[override.M" + std::to_string(1000 + i) + "]\nsavetype=SRAM\nhardware=1\n\n";
    s.mgbaConfigBytes += "[override." + s.middleCode + "]\nsavetype=FLASH1M\nidleLoop=0x80002c4\n";
    s.mgbaConfigBytes += "[ports.qt]\nshowLibrary=0\n";
}

// The settings the window's check box and options show, read from the widgets by name.
tamsel::GameSettings shownSettings(const frmMain &window)
{
    tamsel::GameSettings shown{window.findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked(),
                               tamsel::FlashSize::None, tamsel::SaveType::None};
    // Looks a radio button up by its object name, so renaming a widget in the form breaks this
    // function.
    const auto chosen = [&](const char *name) {
        return window.findChild<QRadioButton *>(QLatin1String(name))->isChecked();
    };
    // With neither button chosen, the flash size stays None.
    if (chosen("Option7"))
        shown.flashSize = tamsel::FlashSize::K64;
    else if (chosen("Option8"))
        shown.flashSize = tamsel::FlashSize::K128;
    // The order matters: the position in this list is the number of the save type, so Option1 is
    // type 0 and Option5 type 4.
    const char *const types[] = {"Option1", "Option2", "Option3", "Option4", "Option5"};
    for (int i = 0; i < 5; ++i)
        if (chosen(types[i]))
            shown.saveType = tamsel::SaveType(i);
    return shown;
}

// What each command writes, from one run of it, checked against what it must be.
void recordResults(Setup &s)
{
    // A section as Save, Export and Import find it: its header and its three setting lines;
    // the blank and comment lines before the next header introduce that game and stay.
    const auto section = [&](const std::string &code) {
        // Searches from the line break before the header, so the code is matched only as a whole
        // line; the + 2 then steps over that break. It works for the first section too, because a
        // blank line and comments stand before it.
        const std::size_t at = s.file.bytes.find("\r\n[" + code + "]\r\n") + 2;
        std::size_t end = at;
        // Four line ends: the header's and those of its three settings.
        for (int i = 0; i < 4; ++i)
            end = s.file.bytes.find("\r\n", end) + 2;
        return s.file.bytes.substr(at, end - at);
    };
    const std::string middleSection = section(s.middleCode);
    std::string withoutMiddle = s.file.bytes;
    // Both this and the comparison below rest on each code having just one section, so the text
    // found is the right one.
    withoutMiddle.erase(withoutMiddle.find(middleSection), middleSection.size());

    restoreSettings();
    openGame(s.middleCode);
    s.window->setchk();
    require(s.window->found, "the middle section is found");
    s.window->mnusave_Click();
    // Taken from the disk and not from the window, as the cases compare files.
    s.savedBytes = floors::readFile(s.settings);
    // The section comes back with the same settings, its keys spelled as the emulator does.
    const tamsel::GameSettings shown = shownSettings(*s.window);
    std::string rewritten;
    for (const std::string &line : tamsel::composeSection(s.middleCode, shown))
        rewritten += line + "\r\n";
    // The expected file is put together here without the window's help, so the bytes recorded
    // above are proved before any case relies on them.
    require(s.savedBytes == withoutMiddle + rewritten, "Save moved the middle section to the end");
    // `shown` comes from the window itself, so the comparison above would not notice a lookup that
    // had filled it in wrongly. This one reads the settings from the original section.
    require(tamsel::lookupSection(middleSection, s.middleCode).settings == shown,
            "Save kept the middle section's settings");

    // The game's override already says what Save writes, so Save asks nothing.
    s.mgbaSavedBytes = tamsel::mgba::saveOverride(s.mgbaConfigBytes, s.middleCode, shown).bytes;
    s.mgbaConfigBytes = s.mgbaSavedBytes;
    // 1000 sections, each written again in as many lines with other settings, by hand: the
    // old section taken out where it stood, the new one appended.
    std::string kept = s.file.bytes, appended;
    for (std::size_t i = 0; i < s.file.codes.size(); i += 4) {
        const std::string &code = s.file.codes[i];
        // Each setting differs from the file's. For i = 4 the file has the clock off, flash size
        // 65536 and save type 4, and these are the clock on, 128K and type 0. As i is a multiple
        // of 4 here, the flash size is always 128K.
        const tamsel::GameSettings other{
            i % 3 != 0, i % 2 == 0 ? tamsel::FlashSize::K128 : tamsel::FlashSize::K64,
            tamsel::SaveType(int(i + 1) % 5)};
        s.applied.push_back({code, other});
        // Cut from the original text, not from `kept`, so the sections already taken out do not
        // matter.
        const std::string old = section(code);
        kept.erase(kept.find(old), old.size());
        for (const std::string &line : tamsel::composeSection(code, other))
            appended += line + "\r\n";
    }
    require(s.applied.size() == 1000, "the apply changes 1000 sections");
    s.appliedBytes = kept + appended;
    // Four lines out and four lines in for each section leave the count at 32767.
    require(tamsel::countLines(s.appliedBytes) == std::size_t(settingsLines),
            "the applied file has as many lines");

    // Export writes the section alone, without the comment lines before its header.
    s.exportedBytes = section(s.lastCode);
    s.importedBytes = withoutMiddle + s.importConfigBytes;
    // The Save above changed the file on the disk, and the cases expect the original.
    restoreSettings();
    requireNoMessage();
}

} // namespace

int main(int argc, char *argv[])
{
    // Takes the benchmark library's own options out of argv before QApplication reads the rest.
    benchmark::Initialize(&argc, argv);

    // A private home, store and temporary folder, made before any Qt code runs.
    char root[] = "/tmp/tamsel-bench-XXXXXX";
    if (!mkdtemp(root)) {
        std::perror("mkdtemp");
        return 1;
    }
    Setup s;
    // Set before the first require(), which looks for messages through it, and before
    // makeFixtures().
    setup = &s;
    s.root = root;
    for (const char *sub : {"/home", "/home/.config", "/home/.cache", "/runtime"})
        fs::create_directories(s.root + sub);
    // XDG_RUNTIME_DIR is meant to be open to its owner only, and Qt warns when its permissions are
    // wider.
    fs::permissions(s.root + "/runtime", fs::perms::owner_all);
    setenv("HOME", (s.root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (s.root + "/home/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (s.root + "/home/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (s.root + "/runtime").c_str(), 1);
    // Lets the windows be shown and painted without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    tamsel::userstore::nameApplication();
    // Known only once the application object exists.
    s.bin = QCoreApplication::applicationDirPath().toStdString();
    s.unzip = QStandardPaths::findExecutable(QStringLiteral("unzip")).toStdString();
    require(!s.unzip.empty(), "the unzip command is installed");

    makeFixtures(s);
    // Stored before the window is made, so that it starts with the benchmark's settings file.
    tamsel::userstore::writeLocation(q(s.settings));
    s.window = std::make_unique<frmMain>(s.answers);
    // The build a player of VBA-M 2.2 chooses, so that every case meets what theirs does.
    auto *vbam = s.window->findChild<QAction *>(QStringLiteral("mnuEmulator_vbam-2.2"));
    require(vbam, "the Emulator menu offers VBA-M 2.2");
    vbam->trigger();
    require(vbam->isChecked() && tamsel::userstore::emulatorChosen(), "VBA-M 2.2 was chosen");
    // If the build read some other file, the window cases and the floors would not be working on
    // the same data.
    require(tamsel::settingsFileRead(*tamsel::findBuild("vbam-2.2"), q(s.settings),
                                     tamsel::currentPlaceEnvironment())
                    .state
                == tamsel::SettingsFileRead::State::Reads,
            "VBA-M 2.2 reads the benchmark's settings file");
    // Needs the window with the build already chosen, since it runs a real Save through it.
    recordResults(s);

    benchmark::AddCustomContext("settings_file",
                                std::to_string(s.file.lineCount) + " lines, "
                                    + std::to_string(s.file.bytes.size()) + " bytes, "
                                    + std::to_string(s.file.codes.size()) + " sections");
    benchmark::AddCustomContext("rom", std::to_string(romSize) + " bytes; zip "
                                           + std::to_string(fs::file_size(s.zip)) + " bytes");
    benchmark::AddCustomContext("fixtures_folder", s.root);

    using benchmark::RegisterBenchmark;
    // UseRealTime times the whole loop body by the wall clock, for cases that need no preparation
    // between rounds. UseManualTime counts only what the case passes to SetIterationTime(), which
    // it must therefore call in every round.
    RegisterBenchmark("lookup_last", lookupLastSection)->UseRealTime();
    RegisterBenchmark("lookup_absent", lookupAbsentCode)->UseRealTime();
    RegisterBenchmark("floor_read_split", floorReadSplit)->UseRealTime();
    RegisterBenchmark("save_middle", saveMiddleSection)->UseManualTime();
    RegisterBenchmark("floor_save", floorSave)->UseManualTime();
    RegisterBenchmark("save_with_mgba", saveWithMgba)->UseManualTime();
    RegisterBenchmark("floor_save_two", floorSaveTwo)->UseManualTime();
    RegisterBenchmark("apply_1000", applyThousand)->UseManualTime();
    RegisterBenchmark("floor_apply", floorApply)->UseManualTime();
    RegisterBenchmark("export_last", exportLastSection)->UseRealTime();
    RegisterBenchmark("floor_export", floorExport)->UseRealTime();
    RegisterBenchmark("import_middle", importMiddleSection)->UseManualTime();
    RegisterBenchmark("floor_import", floorImport)->UseManualTime();
    RegisterBenchmark("rom_identity", romIdentity)->UseRealTime();
    RegisterBenchmark("floor_rom_identity", floorRomIdentity)->UseRealTime();
    RegisterBenchmark("scan_memory", scanInMemory)->UseRealTime()->Unit(benchmark::kMillisecond);
    RegisterBenchmark("floor_scan_memory", floorScanInMemory)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("scan_file", scanFile)->UseRealTime()->Unit(benchmark::kMillisecond);
    RegisterBenchmark("floor_read_scan", floorReadScan)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("open_scan", openScan)->UseRealTime()->Unit(benchmark::kMillisecond);
    RegisterBenchmark("open_scan_mgba", openScanWithMgba)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("openzip", openZip)->UseRealTime()->Unit(benchmark::kMillisecond);
    RegisterBenchmark("floor_unzip", floorUnzip)->UseManualTime()->Unit(benchmark::kMillisecond);
    // The string after the function is handed to startUp() as its second argument, so one function
    // serves both programs.
    RegisterBenchmark("startup_tamsel", startUp, std::string("bench_startup_tamsel"))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("startup_minimal", startUp, std::string("bench_startup_minimal"))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    registerFolderCheck(s.root, s.bin);
    RegisterBenchmark("check_window", checkWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
    RegisterBenchmark("check_window_cancel", checkWindowCancel)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("check_window_memory", checkWindowMemory)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    // Everything above only registers; the cases run here, and they use `s` and the window, so
    // both must still exist.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // `app` was made after `s` and so would be destroyed first, but widgets must go before their
    // QApplication. The window is therefore deleted here and not left to the end of main.
    s.window.reset();
    fs::remove_all(s.root);
    return 0;
}
