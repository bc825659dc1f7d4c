/*
 * Gathers the writes that a check's rows suggest, carries out those for save files and mGBA's
 * file, and judges ROMs again against new settings. applyPlan() picks the rows, while
 * makeSaveFiles() and writeOverrides() take its lists; its sections are left to the caller to
 * save. The look-up functions store their findings in each CheckedRom, which checkRows() then
 * reads, so they have to run before the judging.
 */
#include "checkapply.h"

#include "mgbafile/configfile.h"
#include "mgbafile/mgbafile.h"
#include "savefile/savefile.h"
#include "settingsfile/apply.h"

#include <QDir>

#include <set>

namespace tamsel {

std::vector<SuggestedSection> suggestedSections(const std::vector<CheckRow> &rows)
{
    std::vector<SuggestedSection> sections;
    std::set<std::string> written;
    for (const CheckRow &row : rows) {
        // The insert stands last so that a row without a suggestion does not use up its code: when
        // the first AXVE row has none and the second has one, the second is taken.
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
        // Paths are told apart by their bytes, not by the decoded text, and ROMs that share a save
        // file give one entry.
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
        // mGBA's verdict is tested here, not the row's own: a game the chosen build already suits
        // can still need an override.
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

std::optional<Failure> writeOverrides(const FilePath &path,
                                      const std::vector<SuggestedOverride> &overrides)
{
    std::vector<mgba::MgbaFile::GameOverride> games;
    games.reserve(overrides.size());
    for (const SuggestedOverride &game : overrides)
        games.push_back({game.gameCode, game.settings});
    mgba::MgbaFile file;
    return file.save(path, games);
}

QString mgbaFileNotWritten(const FilePath &settingsPath, const Failure &failure)
{
    Failure said = failure;
    // "That file" means mGBA's file, which the sentence below names last, so the failure's own
    // outcome is replaced, in a copy.
    said.outcome = QStringLiteral("That file is as it was.");
    return QStringLiteral("the settings file %1 was written; mGBA's file was not: %2")
        .arg(QDir::toNativeSeparators(settingsPath.text()), said.message());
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
    // The emulator's reading goes further down the file than the lookup does. Values from the
    // first with no section from the second mean the header lies past the lookup's last line.
    rom.pastLineLimit = rom.asRead.section.values && !rom.lookup.hasSection();
}

std::vector<CheckRow> judgeAgainst(std::vector<CheckedRom> &roms, std::string_view settings,
                                   const Build &build, const BuildSurroundings &surroundings)
{
    // Only the sections are refreshed, and in the caller's own roms. When save files or mGBA's
    // file have changed, lookAgainAtSaveFiles() or lookUpOverride() must run before this.
    for (CheckedRom &checked : roms)
        lookUpSection(checked, settings, build);
    return checkRows(roms, build, surroundings);
}

} // namespace tamsel
