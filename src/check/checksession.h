#pragma once

#include "checkapply.h"
#include "checkrows.h"
#include "emulator/buildoutcome.h"
#include "emulator/builds.h"
#include "files/failure.h"
#include "files/filepath.h"
#include "settingsfile/apply.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tamsel {

class ReaderPool;

// What a folder check is of.
struct CheckSetup {
    FilePath folder{QString()};
    FilePath settingsFile{QString()};
    FilePath mgbaConfig{QString()}; // mGBA's config.ini; empty: no view of mGBA's
    const Build *build = &defaultBuild();
    QString home = homeFolder(); // where a build that keeps saves there keeps them
    unsigned threads = 0;        // 0: every core the program may use
    // Where the build reads another settings file, judge the rows by that one as it stands (and
    // mark every row); otherwise by the file given. An apply writes the file given and judges
    // what it writes by that file either way.
    bool judgeByFileRead = false;
};

// Why a check cannot begin: a folder that cannot be walked, or a file the rows would be judged
// against that is there and cannot be read.
struct CheckRefusal {
    enum class Cause { Folder, SettingsFile, MgbaFile } cause = Cause::Folder;
    QString path;
    QString reason;
};

// Something a check reports without stopping: a file that is not there, or options taken as
// shipped.
struct CheckNotice {
    enum class Cause {
        NoSettingsFile,
        NoMgbaFile,
        OwnOptionsUnreadable,
        // None was named, and Tamsel cannot know the one the build reads.
        NoSettingsFileChosen,
    } cause;
    QString path;
    QString reason;
};

// The reading's events, each called on the thread of the reader it comes from.
struct ReadingEvents {
    std::function<void(const std::string &path)> started;
    std::function<void(CheckRow row)> read; // the file's row, judged before the rows are compared
    std::function<void()> finished;         // every reader is done
};

// A selected game the apply leaves alone, and why.
struct SkippedGame {
    QString shown; // "AXVE POKEMON RUBY (ruby.gba)"
    QString why;
};

// What an apply is about to write, for a question.
struct ApplyChoice {
    ApplyPlan plan;
    std::vector<SkippedGame> skipped;
    bool judgedAgain = false; // the settings file changed since the check and was judged again
    QString keptAs;           // where the settings file as it is now is kept
    // Where the build reads another settings file than the one written: that file, and
    // whether it is there. Empty where it reads the file written.
    QString buildReads;
    bool buildReadsExists = false;
};

// What an apply did.
struct ApplyReport {
    enum class Outcome {
        Written,   // the plan was carried out; `failures` says what could not be written
        Nothing,   // no selected game has a suggestion: nothing was asked or written
        Unchanged, // the settings file is already as the suggestions would make it, and there
                   // is nothing else to write
        Declined,  // the question was answered no
        Refused,   // nothing was written: `failures` says why
    };
    Outcome outcome = Outcome::Nothing;
    QStringList written;              // one line per section, override or save file written
    QStringList failures;             // one sentence per failure
    std::vector<SkippedGame> skipped; // the chosen games it left alone, as last judged
    bool settingsWritten = false;
    bool writeFailed = false; // a file after the settings file could not be written
};

// One check of a folder's ROMs, for the window and the command line alike: it reads the settings
// file, mGBA's file and the build's own options once, reads the ROMs on every core (with events
// as they come, and a cancel), judges them together, applies their suggestions (once more when
// the settings file changed under it) and undoes the last apply. It writes on no stream: the
// caller says what it reports.
class CheckSession {
public:
    explicit CheckSession(CheckSetup setup);
    ~CheckSession();
    CheckSession(const CheckSession &) = delete;
    CheckSession &operator=(const CheckSession &) = delete;

    // Walks the folder and reads the files the rows are judged against. Nothing is read when it
    // gives a refusal.
    std::optional<CheckRefusal> open();
    const std::vector<CheckNotice> &notices() const { return m_notices; }
    const CheckSetup &setup() const { return m_setup; }
    bool withMgba() const { return !m_setup.mgbaConfig.isEmpty(); }
    // The files to read, and the folders that could not be listed (a row each).
    std::size_t fileCount() const { return m_paths.size(); }
    std::size_t unlistedCount() const { return m_unlisted; }

    // Starts reading every file on its threads and returns at once. The rows of the folders that
    // could not be listed come first, on this thread.
    void startReading(ReadingEvents events);
    // Stops the reading: files being read are left without a row, and no other is begun.
    void cancel();
    bool cancelled() const;
    // Waits for the readers; after it the rows are those of every file read, judged together.
    void finishReading();
    // Reads and waits.
    void read(ReadingEvents events = {});

    // Every row read, judged together, worst first.
    const std::vector<CheckRow> &rows() const { return m_rows; }
    std::size_t romsRead() const { return m_roms.size(); }

    // Reads the settings file and mGBA's file again and judges every row again. Gives a failure
    // when the settings file cannot be read, and the rows then stay as they were.
    std::optional<Failure> judgeAgain();

    // Writes the suggestions of the rows whose paths are `chosen` (every row when none is
    // given) to the settings file given, judged by that file as it stands, even where the rows
    // are judged by the file the build reads. `confirm`, when given, is asked first with what will
    // be written and what is skipped, and again after the file changed under it. `beforeWrite`,
    // when given, is called with the attempt (1 or 2) before the file is compared and written:
    // where another program's write may come. The rows are judged again after it.
    ApplyReport apply(const std::optional<std::set<QString>> &chosen = std::nullopt,
                      const std::function<bool(const ApplyChoice &)> &confirm = {},
                      const std::function<void(int)> &beforeWrite = {});

    // Whether there is an apply to undo.
    bool canUndo() const { return m_applied.has_value(); }
    // Puts the settings file back as it was before the last apply, while it is still as the
    // apply left it; the rows are judged again.
    std::optional<QString> undo();

private:
    std::optional<Failure> readSettings();
    void readMgba();
    void judge();
    std::vector<CheckRow> rowsForApply();
    ApplyChoice choice(const std::vector<CheckRow> &judged,
                       const std::optional<std::set<QString>> &chosen, bool judgedAgain) const;

    CheckSetup m_setup;
    std::vector<CheckNotice> m_notices;
    std::vector<std::string> m_paths;
    std::size_t m_unlisted = 0;
    std::shared_ptr<const std::string> m_settings; // m_judgedFile's bytes; none: not there
    FilePath m_judgedFile{QString()};              // the file the rows are judged by
    std::shared_ptr<const std::string> m_given;    // the file given, which an apply writes
    bool m_notRead = false;                        // the build reads m_reads, not the file given
    QString m_reads;
    bool m_readsExists = false;
    std::string m_mgba;
    BuildSurroundings m_surroundings;
    std::vector<CheckedRom> m_roms; // every file read, as they came
    std::unique_ptr<ReaderPool> m_pool;
    std::vector<CheckRow> m_rows;
    std::optional<AppliedFile> m_applied;
};

// "AXVE POKEMON RUBY (ruby.gba)": the game of a row, for a list of games.
QString gameShown(const CheckRow &row);

} // namespace tamsel
