#include "checkapply.h"

#include "files/console.h"
#include "files/errors.h"
#include "files/wholefile.h"
#include "mgbafile/configfile.h"
#include "mgbafile/mgbafile.h"
#include "savefile/savefile.h"
#include "settingsfile/apply.h"

#include <QDir>

#include <cstdio>
#include <set>

namespace tamsel {

namespace {

void say(const QString &line)
{
    console::writeLine(stderr, line);
}

struct SettingsRead {
    std::optional<std::string> bytes; // none: there is no such file
    std::optional<Failure> failure;
};

SettingsRead readSettings(const QString &path)
{
    ReadResult read = readWholeFile(path);
    if (read.failure && read.failure->number == error::fileNotFound)
        return {};
    if (read.failure)
        return {std::nullopt, read.failure};
    return {std::move(read.bytes), std::nullopt};
}

std::string_view bytesOf(const std::optional<std::string> &settings)
{
    return settings ? std::string_view(*settings) : std::string_view();
}

} // namespace

std::vector<SuggestedSection> suggestedSections(const std::vector<CheckRow> &rows)
{
    std::vector<SuggestedSection> sections;
    std::set<std::string> written;
    for (const CheckRow &row : rows) {
        if (!row.suggested || row.verdict == BuildVerdict::CodeWithSeveralNeeds
            || !written.insert(row.gameCode).second)
            continue;
        sections.push_back({row.gameCode, *row.suggested,
                            QStringLiteral("%1 %2: %3").arg(row.code, row.title, row.suggestion)});
    }
    return sections;
}

ApplyPlan applyPlan(const std::vector<CheckRow> &rows)
{
    ApplyPlan plan;
    plan.sections = suggestedSections(rows);
    std::set<QByteArray> paths;
    for (const CheckRow &row : rows) {
        if (!row.emptySaveFileWorks || row.verdict == BuildVerdict::CodeWithSeveralNeeds
            || !paths.insert(row.saveFileBytes).second)
            continue;
        plan.saveFiles.push_back(
            {FilePath(row.saveFileBytes, row.saveFilePath),
             QStringLiteral("%1 %2: %3 (an empty 128K save file)")
                 .arg(row.code, row.title, QDir::toNativeSeparators(row.saveFilePath))});
    }
    std::set<std::string> overridden;
    for (const CheckRow &row : rows) {
        if (!row.mgba || !row.mgba->suggested
            || row.mgba->verdict == BuildVerdict::CodeWithSeveralNeeds
            || !mgba::mgbaCanName(row.gameCode) || !overridden.insert(row.gameCode).second)
            continue;
        plan.overrides.push_back({row.gameCode, *row.mgba->suggested,
                                  QStringLiteral("%1 %2: mGBA's override %3")
                                      .arg(row.code, row.title, row.mgba->suggestion)});
    }
    return plan;
}

SaveFilesMade makeSaveFiles(const std::vector<NewSaveFile> &saveFiles)
{
    SaveFilesMade result;
    for (const NewSaveFile &file : saveFiles) {
        if (std::optional<Failure> failure = makeEmpty128KSaveFile(file.path))
            result.failures.push_back(std::move(*failure));
        else
            result.made.push_back(file);
    }
    return result;
}

std::optional<Failure> writeOverrides(const QString &path,
                                      const std::vector<SuggestedOverride> &overrides)
{
    std::vector<mgba::MgbaFile::GameOverride> games;
    games.reserve(overrides.size());
    for (const SuggestedOverride &game : overrides)
        games.push_back({game.gameCode, game.settings});
    mgba::MgbaFile file;
    return file.save(path, games);
}

QString mgbaFileNotWritten(const QString &settingsPath, const Failure &failure)
{
    Failure said = failure;
    said.outcome = QStringLiteral("That file is as it was.");
    return QStringLiteral("the settings file %1 was written; mGBA's file was not: %2")
        .arg(QDir::toNativeSeparators(settingsPath), said.message());
}

void lookAgainAtSaveFiles(std::vector<CheckedRom> &roms)
{
    for (CheckedRom &rom : roms)
        if (!rom.saveFile.path.isEmpty())
            rom.saveFile = lookAtSaveFile(rom.saveFile.file());
}

void lookUpOverride(CheckedRom &rom, std::string_view mgbaConfig)
{
    if (rom.rom.scan)
        rom.mgba = mgba::lookupOverride(mgbaConfig, rom.rom.identity->code);
}

void lookUpSection(CheckedRom &rom, std::string_view settings, const Build &build)
{
    if (!rom.rom.scan)
        return;
    const std::string &code = rom.rom.identity->code;
    rom.lookup = lookupSection(settings, code);
    rom.asRead = sectionAsRead(build, settings, code);
    rom.pastLineLimit = rom.asRead.section.values && !rom.lookup.found();
}

std::vector<CheckRow> judgeAgainst(std::vector<CheckedRom> &roms, std::string_view settings,
                                   const Build &build, const BuildSurroundings &surroundings)
{
    for (CheckedRom &checked : roms)
        lookUpSection(checked, settings, build);
    return checkRows(roms, build, surroundings);
}

std::optional<std::vector<CheckRow>>
applySuggestions(const QString &path, std::optional<std::string> settings,
                 std::vector<CheckedRom> &roms, const Build &build,
                 const BuildSurroundings &surroundings, const QString &mgbaPath, bool *writeFailed,
                 const std::function<void(int)> &beforeWrite)
{
    const auto failedToWrite = [writeFailed] {
        if (writeFailed)
            *writeFailed = true;
    };
    const QString shownPath = QDir::toNativeSeparators(path);
    std::vector<CheckRow> rows = judgeAgainst(roms, bytesOf(settings), build, surroundings);
    ApplyPlan plan;
    bool settingsWritten = false;
    for (int attempt = 1;; ++attempt) {
        plan = applyPlan(rows);
        std::vector<SectionWrite> writes;
        writes.reserve(plan.sections.size());
        for (const SuggestedSection &section : plan.sections)
            writes.push_back({section.gameCode, section.settings});
        if (beforeWrite)
            beforeWrite(attempt);
        const ApplyResult result = writes.empty()
                                       ? ApplyResult{ApplyResult::Outcome::Unchanged, {}, {}, {}}
                                       : applySections({path, settings}, writes);
        if (result.outcome == ApplyResult::Outcome::Failed) {
            say(QStringLiteral("tamsel: ") + result.failure->message());
            return std::nullopt;
        }
        if (result.outcome == ApplyResult::Outcome::Changed) {
            if (attempt == 2) {
                say(QStringLiteral("tamsel: the settings file %1 changed while the "
                                   "suggestions were applied, twice over; nothing was written.")
                        .arg(shownPath));
                return std::nullopt;
            }
            SettingsRead again = readSettings(path);
            if (again.failure) {
                say(QStringLiteral("tamsel: ") + again.failure->message());
                return std::nullopt;
            }
            settings = std::move(again.bytes);
            rows = judgeAgainst(roms, bytesOf(settings), build, surroundings);
            continue;
        }
        if (result.outcome == ApplyResult::Outcome::Written) {
            settingsWritten = true;
            for (const SuggestedSection &section : plan.sections)
                say(section.shown);
            // Judged again from the file as it now stands on disk.
            SettingsRead written = readSettings(path);
            if (written.failure) {
                say(QStringLiteral("tamsel: ") + written.failure->message());
                return std::nullopt;
            }
            settings = std::move(written.bytes);
        } else if (plan.saveFiles.empty() && (mgbaPath.isEmpty() || plan.overrides.empty())) {
            say(QStringLiteral("tamsel: nothing to apply: no ROM has a suggestion that would "
                               "change the settings file %1 or make a save file, so nothing was "
                               "written.")
                    .arg(shownPath));
        }
        break;
    }
    if (!mgbaPath.isEmpty() && !plan.overrides.empty()) {
        if (const auto failure = writeOverrides(mgbaPath, plan.overrides)) {
            failedToWrite();
            say(QStringLiteral("tamsel: ")
                + (settingsWritten ? mgbaFileNotWritten(path, *failure) : failure->message()));
        } else {
            for (const SuggestedOverride &game : plan.overrides)
                say(game.shown);
        }
        const ReadResult again = readWholeFile(mgbaPath);
        for (CheckedRom &rom : roms)
            if (rom.mgba)
                lookUpOverride(rom, again.bytes);
    }
    if (!plan.saveFiles.empty()) {
        const SaveFilesMade made = makeSaveFiles(plan.saveFiles);
        for (const NewSaveFile &file : made.made)
            say(file.shown);
        for (const Failure &failure : made.failures) {
            failedToWrite();
            say(QStringLiteral("tamsel: ") + failure.message());
        }
        lookAgainAtSaveFiles(roms);
    }
    rows = judgeAgainst(roms, bytesOf(settings), build, surroundings);
    // A code shared by ROMs with other needs was left as it was: its rows say so.
    for (CheckRow &row : rows) {
        if (row.verdict == BuildVerdict::CodeWithSeveralNeeds)
            row.note += QStringLiteral("; no section was written for it");
    }
    return rows;
}

} // namespace tamsel
