/*
 * Carries one folder check from the walk to the apply and its undo. open fills the paths and the
 * bytes to judge by, startReading hands them to a ReaderPool, and finishReading collects the
 * results in m_roms and judges them into m_rows. From then on the ROMs are kept in memory: a later
 * change rereads only the settings file, mGBA's file or the save files, and judge rebuilds the
 * rows. Two sets of settings bytes are kept, m_settings for judging the rows and m_given for the
 * file an apply writes; they are the same unless the build reads another file.
 */
#include "checksession.h"

#include "checkrun.h"
#include "emulator/ownoptions.h"
#include "emulator/settingsplaces.h"
#include "files/errors.h"
#include "files/filepath.h"
#include "files/wholefile.h"
#include "folderwalk.h"
#include "mgbafile/mgbafile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tamsel {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Whether the plan writes anything for the row.
bool planCovers(const ApplyPlan &plan, const CheckRow &row)
{
    // The tests below match by game code alone, so this row is ruled out first: a section planned
    // for another ROM with its code would otherwise count as its own.
    if (row.verdict == BuildVerdict::CodeWithSeveralNeeds)
        return false;
    const auto byCode = [&row](const auto &item) { return item.gameCode == row.gameCode; };
    if (row.suggested && std::any_of(plan.sections.begin(), plan.sections.end(), byCode))
        return true;
    if (row.mgba && row.mgba->suggested
        && std::any_of(plan.overrides.begin(), plan.overrides.end(), byCode))
        return true;
    // Compared as bytes, because the path's text may not hold every file name exactly.
    return row.emptySaveFileWorks
           && std::any_of(
               plan.saveFiles.begin(), plan.saveFiles.end(),
               [&row](const NewSaveFile &file) { return file.path.bytes() == row.saveFileBytes; });
}

// Why the apply leaves a selected game alone.
QString whySkipped(const CheckRow &row)
{
    // The first reason that fits is given, so the order of these tests matters.
    if (row.verdict == BuildVerdict::Unreadable)
        return row.note.isEmpty() ? QStringLiteral("it could not be read") : row.note;
    if (row.verdict == BuildVerdict::CodeWithSeveralNeeds)
        return QStringLiteral("ROMs that share its code %1 need different settings, and one "
                              "section cannot suit them all")
            .arg(row.code);
    // Tested before the note, so a game that needs nothing is reported that way even where its row
    // carries a note, such as which ROMs share its code.
    if (!needsAttention(row))
        return QStringLiteral("nothing to change: the emulator already gives it what it needs");
    if (!row.note.isEmpty())
        return row.note;
    return QStringLiteral("there is no suggestion to write for it");
}

} // namespace

QString gameShown(const CheckRow &row)
{
    const QString name = QFileInfo(row.path).fileName();
    // Code and title come from the ROM's header, so an unreadable file is shown by its name alone.
    if (row.verdict == BuildVerdict::Unreadable)
        return name;
    // One call of arg with all three texts fills the places in a single pass, so a "%2" inside a
    // title or file name is left as it is.
    return QStringLiteral("%1 %2 (%3)").arg(row.code, row.title, name);
}

CheckSession::CheckSession(CheckSetup setup) : m_setup(std::move(setup))
{
}

// Defined here, where ReaderPool is a complete type, as the unique_ptr needs. m_pool is declared
// after the bytes and options its threads use, so it is destroyed, and its threads joined, before
// them.
CheckSession::~CheckSession() = default;

// Nothing is read from the ROMs yet. A file that is not there becomes a notice and the check goes
// on; one that is there and cannot be read refuses the check.
std::optional<CheckRefusal> CheckSession::open()
{
    using Cause = CheckRefusal::Cause;
    const FolderWalk walk = walkFolder(m_setup.folder.bytes().toStdString());
#ifdef _WIN32
    // The Windows walk gives its reasons in UTF-8, as it gives the paths.
    const QString walkFailure = QString::fromStdString(walk.failure);
#else
    const QString walkFailure = QString::fromLocal8Bit(walk.failure.c_str());
#endif
    if (!walk.failure.empty())
        return CheckRefusal{Cause::Folder, m_setup.folder.text(), walkFailure};

    // A build that reads another file is judged by that one, as it stands, where asked.
    m_judgedFile = m_setup.settingsFile;
    // Without this request m_notRead stays false, and the rest of the session judges by the file
    // given.
    if (m_setup.judgeByFileRead) {
        const SettingsFileRead read = settingsFileRead(*m_setup.build, m_setup.settingsFile.text(),
                                                       currentPlaceEnvironment());
        m_notRead = read.state == SettingsFileRead::State::ReadsOther;
        m_reads = read.reads;
        m_readsExists = read.readsExists;
    }
    ReadResult settings;
    if (m_setup.settingsFile.isEmpty())
        m_notices.push_back({CheckNotice::Cause::NoSettingsFileChosen, {}, {}});
    else
        settings = readWholeFile(m_setup.settingsFile);
    // m_given stays null here, which stands for a file that is not there.
    if (settings.failure && settings.failure->number == error::fileNotFound)
        m_notices.push_back({CheckNotice::Cause::NoSettingsFile, m_setup.settingsFile.text(),
                             settings.failure->reason});
    else if (settings.failure)
        return CheckRefusal{Cause::SettingsFile, m_setup.settingsFile.text(),
                            settings.failure->reason};

    // The bytes are moved out now because `settings` may be filled again below with the file the
    // build reads. m_given has to keep those of the file given, for an apply.
    if (!settings.failure)
        m_given = std::make_shared<const std::string>(std::move(settings.bytes));
    if (m_notRead) {
        m_judgedFile = m_reads;
        // A file known to be absent counts as empty. One that was there a moment ago and now fails
        // to read refuses the check, even if it has just vanished.
        settings = m_readsExists ? readWholeFile(m_reads) : ReadResult{};
        if (settings.failure)
            return CheckRefusal{Cause::SettingsFile, m_reads, settings.failure->reason};
    }

    if (withMgba()) {
        ReadResult mgba = readWholeFile(m_setup.mgbaConfig);
        if (mgba.failure && mgba.failure->number == error::fileNotFound)
            m_notices.push_back(
                {CheckNotice::Cause::NoMgbaFile, m_setup.mgbaConfig.text(), mgba.failure->reason});
        else if (mgba.failure)
            return CheckRefusal{Cause::MgbaFile, m_setup.mgbaConfig.text(), mgba.failure->reason};
        m_mgba = std::move(mgba.bytes);
    }
    // Both pointers share one copy when the file given is also the file judged by.
    if (!m_notRead)
        m_settings = m_given;
    else if (!settings.failure)
        m_settings = std::make_shared<const std::string>(std::move(settings.bytes));

    if (m_setup.build->readsOwnOptions.value) {
        // In the wx build's own folder, wherever the file checked is.
        const QString own = buildSettingsFile(*m_setup.build, currentPlaceEnvironment());
        // Where the build's own settings file has no known place, the file given is used for the
        // search instead.
        const OwnOptionsFound found =
            findOwnOptions(own.isEmpty() ? m_setup.settingsFile : FilePath(own));
        m_surroundings.ownOptions = found.options;
        m_surroundings.ownOptionsFromFile = found.source == OwnOptionsFound::Source::File;
        // Only a notice: the check goes on with the options in found.options.
        if (found.source == OwnOptionsFound::Source::Unreadable)
            m_notices.push_back(
                {CheckNotice::Cause::OwnOptionsUnreadable, found.path, found.reason});
    }

    FilesToCheck found = filesToCheck(walk);
    m_paths = std::move(found.paths);
    m_unlisted = found.unlisted.size();
    // The folders' entries go into m_roms before any file is read, so they are judged along with
    // the files in finishReading.
    std::move(found.unlisted.begin(), found.unlisted.end(), std::back_inserter(m_roms));
    return std::nullopt;
}

void CheckSession::startReading(ReadingEvents events)
{
    // Sent before the pool exists, so these calls cannot overlap with those from the readers'
    // threads.
    if (events.read)
        for (const CheckedRom &folder : m_roms)
            events.read(checkRows({folder}, *m_setup.build, m_surroundings).front());
    // The pool holds views into m_settings and m_mgba, not copies. Neither may be replaced until
    // finishReading has joined the readers, so judgeAgain, apply and undo have to wait for it.
    m_pool = std::make_unique<ReaderPool>(
        m_paths, judgedView(m_settings), *m_setup.build, m_setup.home,
        withMgba() ? std::optional<std::string_view>(m_mgba) : std::nullopt,
        m_setup.threads ? m_setup.threads : usableCores());
    ReaderPool::Events poolEvents;
    poolEvents.started = events.started;
    poolEvents.finished = events.finished;
    // Called from several readers at once. It only reads m_setup and m_surroundings, which stay
    // unchanged after open; the caller's own handler must cope with calls that overlap.
    if (events.read)
        poolEvents.read = [read = events.read, this](const CheckedRom &rom) {
            // Judged alone at first: whether ROMs sharing a code need different settings is
            // known only at the end.
            read(checkRows({rom}, *m_setup.build, m_surroundings).front());
        };
    m_pool->start(std::move(poolEvents));
}

void CheckSession::cancel()
{
    // Only sets a flag and does not wait. finishReading still has to be called to collect and
    // judge the files read so far.
    if (m_pool)
        m_pool->cancel();
}

bool CheckSession::cancelled() const
{
    return m_pool && m_pool->cancelled();
}

void CheckSession::finishReading()
{
    if (m_pool) {
        std::vector<CheckedRom> read = m_pool->finish();
        // Files follow the unlisted folders, in path order. A second call adds nothing, since
        // finish has already emptied the pool.
        std::move(read.begin(), read.end(), std::back_inserter(m_roms));
    }
    judge();
}

void CheckSession::read(ReadingEvents events)
{
    startReading(std::move(events));
    finishReading();
}

void CheckSession::judge()
{
    // The rows are built anew each time, so anything added to them after the last judging is lost.
    m_rows = judgeAgainst(m_roms, judgedView(m_settings), *m_setup.build, m_surroundings);
    if (m_notRead)
        markSettingsFileNotRead(m_rows, m_reads, m_readsExists);
}

// Both files are read into local pointers and stored only at the end, so a failure on either
// leaves m_given and m_settings as they were. Which file the build reads was settled in open and
// is not asked again.
std::optional<Failure> CheckSession::readSettings()
{
    // None where the file is not there, or none is chosen: it holds no section.
    const auto readOne = [](const FilePath &path,
                            std::shared_ptr<const std::string> &bytes) -> std::optional<Failure> {
        if (path.isEmpty()) {
            bytes.reset();
            return std::nullopt;
        }
        ReadResult read = readWholeFile(path);
        if (read.failure && read.failure->number == error::fileNotFound) {
            bytes.reset();
            return std::nullopt;
        }
        if (read.failure)
            return read.failure;
        bytes = std::make_shared<const std::string>(std::move(read.bytes));
        return std::nullopt;
    };
    std::shared_ptr<const std::string> given;
    if (std::optional<Failure> failure = readOne(m_setup.settingsFile, given))
        return failure;
    // Shares the given file's bytes, unless the build reads another file and readOne replaces
    // them.
    std::shared_ptr<const std::string> judged = given;
    if (m_notRead)
        if (std::optional<Failure> failure = readOne(m_judgedFile, judged))
            return failure;
    m_given = std::move(given);
    m_settings = std::move(judged);
    return std::nullopt;
}

void CheckSession::readMgba()
{
    if (!withMgba())
        return;
    ReadResult read = readWholeFile(m_setup.mgbaConfig);
    // Where mGBA's file cannot be read, the rows keep what it said when it was last read; a
    // file that is gone holds no override.
    if (read.failure && read.failure->number != error::fileNotFound)
        return;
    // Each ROM keeps the override found when it was read, so all are looked up again in the new
    // bytes.
    m_mgba = std::move(read.bytes);
    for (CheckedRom &rom : m_roms)
        lookUpOverride(rom, m_mgba);
}

std::optional<Failure> CheckSession::judgeAgain()
{
    // Comes first, so a settings file that cannot be read leaves mGBA's overrides and the rows
    // untouched too.
    if (std::optional<Failure> failure = readSettings())
        return failure;
    readMgba();
    judge();
    return std::nullopt;
}

std::vector<CheckRow> CheckSession::rowsForApply()
{
    // Where the rows are judged by the file the build reads, the apply still writes the file
    // given: what it writes is judged by that file, as the command line's apply judges it.
    if (!m_notRead)
        return m_rows;
    // These rows are not passed to markSettingsFileNotRead, which would replace the verdicts that
    // the plan's reasons are drawn from.
    return judgeAgainst(m_roms, judgedView(m_given), *m_setup.build, m_surroundings);
}

ApplyChoice CheckSession::choice(const std::vector<CheckRow> &judged,
                                 const std::optional<std::set<QString>> &chosen,
                                 bool judgedAgain) const
{
    // No set at all selects every row, while an empty set selects none.
    std::vector<CheckRow> rows;
    for (const CheckRow &row : judged)
        if (!chosen || chosen->count(row.path))
            rows.push_back(row);
    ApplyChoice choice;
    choice.plan = applyPlan(rows);
    choice.judgedAgain = judgedAgain;
    choice.keptAs = beforeApplyPath(m_setup.settingsFile).text();
    if (m_notRead) {
        choice.buildReads = m_reads;
        choice.buildReadsExists = m_readsExists;
    }
    for (const CheckRow &row : rows)
        if (!planCovers(choice.plan, row))
            choice.skipped.push_back({gameShown(row), whySkipped(row)});
    // With no mGBA file there is nowhere to write overrides, and any left here would keep the plan
    // from counting as empty.
    if (!withMgba())
        choice.plan.overrides.clear();
    return choice;
}

ApplyReport CheckSession::apply(const std::optional<std::set<QString>> &chosen,
                                const std::function<bool(const ApplyChoice &)> &confirm,
                                const std::function<void(int)> &beforeWrite)
{
    using Outcome = ApplyReport::Outcome;
    ApplyReport report;
    const QString shownPath = native(m_setup.settingsFile.text());
    // Only sections need a settings file. A plan of nothing but save files or overrides goes on
    // without one.
    if (m_setup.settingsFile.isEmpty()
        && !choice(rowsForApply(), chosen, false).plan.sections.empty()) {
        report.outcome = Outcome::Refused;
        report.failures << QStringLiteral("no settings file is chosen, and where the emulator "
                                          "reads it is not known here, so nothing is written: "
                                          "name it with --settings or choose it with File > "
                                          "Setup.");
        return report;
    }
    // Declared outside the loop because the steps after it carry out the overrides and save files
    // of the plan last confirmed.
    ApplyChoice current;
    // At most two rounds. If the file has changed in round 1, it is read and judged again and
    // round 2 asks about the new plan; a change in round 2 as well ends in a refusal.
    for (int attempt = 1;; ++attempt) {
        current = choice(rowsForApply(), chosen, attempt > 1);
        report.skipped = current.skipped;
        // Can also happen in round 2, when the other program's change has already given the games
        // what they need.
        if (current.plan.empty()) {
            report.outcome = Outcome::Nothing;
            break;
        }
        if (confirm && !confirm(current)) {
            report.outcome = Outcome::Declined;
            return report;
        }
        std::vector<SectionWrite> writes;
        writes.reserve(current.plan.sections.size());
        for (const SuggestedSection &section : current.plan.sections)
            writes.push_back({section.gameCode, section.settings});
        if (beforeWrite)
            beforeWrite(attempt);
        // With no sections the settings file is not touched, and Unchanged lets the overrides and
        // save files go ahead. Otherwise m_given goes along as the content the suggestions were
        // judged by, so that a change since then is noticed.
        ApplyResult result = writes.empty()
                                 ? ApplyResult{ApplyResult::Outcome::Unchanged, {}, {}, {}}
                                 : applySections({m_setup.settingsFile, m_given}, writes);
        // Returning here keeps the overrides and save files from being written when the settings
        // file could not be.
        if (result.outcome == ApplyResult::Outcome::Failed) {
            report.outcome = Outcome::Refused;
            report.failures << result.failure->message();
            return report;
        }
        if (result.outcome == ApplyResult::Outcome::Changed) {
            if (attempt == 2) {
                report.outcome = Outcome::Refused;
                report.failures << QStringLiteral("the settings file %1 changed while the "
                                                  "suggestions were applied, twice over; nothing "
                                                  "was written.")
                                       .arg(shownPath);
                return report;
            }
            if (std::optional<Failure> failure = readSettings()) {
                report.outcome = Outcome::Refused;
                report.failures << failure->message();
                return report;
            }
            // The next round takes its rows from m_rows, or from m_given when the build reads
            // another file, so both must be fresh.
            judge();
            continue;
        }
        if (result.outcome == ApplyResult::Outcome::Written) {
            report.outcome = Outcome::Written;
            report.settingsWritten = true;
            // Replaced only when sections are written. An apply of just overrides or save files
            // leaves the earlier undo in place, and undo does not take those files back.
            m_applied = std::move(result.applied);
            for (const SuggestedSection &section : current.plan.sections)
                report.written << section.shown;
            // Judged again from the file as it now stands on disk.
            if (std::optional<Failure> failure = readSettings()) {
                report.outcome = Outcome::Refused;
                report.failures << failure->message();
                return report;
            }
        } else if (current.plan.saveFiles.empty() && current.plan.overrides.empty()) {
            report.outcome = Outcome::Unchanged;
        } else {
            // Set before the remaining writes; if one of them fails, the outcome stays Written and
            // writeFailed tells of it.
            report.outcome = Outcome::Written;
        }
        break;
    }
    const ApplyPlan &plan = current.plan;
    if (!plan.overrides.empty()) {
        // A failure here does not stop the save files below from being made.
        if (const auto failure = writeOverrides(m_setup.mgbaConfig, plan.overrides)) {
            report.writeFailed = true;
            report.failures << (report.settingsWritten
                                    ? mgbaFileNotWritten(m_setup.settingsFile, *failure)
                                    : failure->message());
        } else {
            for (const SuggestedOverride &game : plan.overrides)
                report.written << game.shown;
        }
        // Read again whether or not the write succeeded, so the rows show what the file holds now.
        readMgba();
    }
    if (!plan.saveFiles.empty()) {
        // Some files may be made while others fail, so both lists are reported.
        const SaveFilesMade made = makeSaveFiles(plan.saveFiles);
        for (const NewSaveFile &file : made.made)
            report.written << file.shown;
        for (const Failure &failure : made.failures) {
            report.writeFailed = true;
            report.failures << failure.message();
        }
        // The save file look dates from the reading. Without a new one, judge would not see the
        // files just made.
        lookAgainAtSaveFiles(m_roms);
    }
    judge();
    // A code shared by ROMs with other needs was left as it was: its rows say so.
    for (CheckRow &row : m_rows)
        if (row.verdict == BuildVerdict::CodeWithSeveralNeeds)
            row.note += QStringLiteral("; no section was written for it");
    return report;
}

// Gives a text only when something went wrong; no value means either that it worked or that there
// was no apply to undo.
std::optional<QString> CheckSession::undo()
{
    if (!m_applied)
        return std::nullopt;
    // The namespace is needed, as the member canUndo would hide the free function.
    if (!tamsel::canUndo(*m_applied))
        return QStringLiteral("The settings file %1 has changed since the last apply, so undoing "
                              "it would lose those changes. Nothing was changed.")
            .arg(native(m_setup.settingsFile.text()));
    // m_applied is kept on failure, so the undo can be tried again.
    if (const auto failure = undoApply(*m_applied))
        return failure->message();
    // Cleared before judging again: the file is already restored, even if reading it back then
    // fails.
    m_applied.reset();
    if (std::optional<Failure> failure = judgeAgain())
        return failure->message();
    return std::nullopt;
}

} // namespace tamsel
