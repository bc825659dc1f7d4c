#include "checkapply.h"

#include "files/errors.h"
#include "files/wholefile.h"
#include "settingsfile/apply.h"

#include <QDir>

#include <cstdio>
#include <set>

namespace tamsel {

namespace {

void say(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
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

void lookUpSection(CheckedRom &rom, std::string_view settings, const Build &build)
{
    if (!rom.rom.scan)
        return;
    const std::string &code = rom.rom.identity->code;
    rom.lookup = lookupSection(settings, code);
    rom.asRead = sectionAsRead(build, settings, code);
    rom.pastLineLimit = rom.asRead.section.values && !rom.lookup.found();
}

std::vector<CheckRow> judgeAgainst(std::vector<CheckedRom> &roms,
                                   const std::optional<std::string> &settings, const Build &build,
                                   const BuildSurroundings &surroundings)
{
    const std::string_view bytes = settings ? std::string_view(*settings) : std::string_view();
    for (CheckedRom &checked : roms)
        lookUpSection(checked, bytes, build);
    return checkRows(roms, build, surroundings);
}

std::optional<std::vector<CheckRow>> applySuggestions(const QString &path,
                                                      std::optional<std::string> settings,
                                                      std::vector<CheckedRom> &roms,
                                                      const Build &build,
                                                      const BuildSurroundings &surroundings)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    std::vector<CheckRow> rows = judgeAgainst(roms, settings, build, surroundings);
    for (int attempt = 1;; ++attempt) {
        const std::vector<SuggestedSection> suggested = suggestedSections(rows);
        std::vector<SectionWrite> writes;
        writes.reserve(suggested.size());
        for (const SuggestedSection &section : suggested)
            writes.push_back({section.gameCode, section.settings});
        const ApplyResult result = writes.empty()
                                       ? ApplyResult{ApplyResult::Outcome::Unchanged, {}, {}, {}}
                                       : applySections({path, settings}, writes);
        switch (result.outcome) {
        case ApplyResult::Outcome::Unchanged:
            say(QStringLiteral("tamsel: nothing to apply: no ROM has a suggestion that would "
                               "change the settings file %1, so it was not written.")
                    .arg(shownPath));
            break;
        case ApplyResult::Outcome::Failed:
            say(QStringLiteral("tamsel: ") + result.failure->message());
            return std::nullopt;
        case ApplyResult::Outcome::Changed: {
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
            rows = judgeAgainst(roms, settings, build, surroundings);
            continue;
        }
        case ApplyResult::Outcome::Written: {
            for (const SuggestedSection &section : suggested)
                say(section.shown);
            if (result.failure)
                say(QStringLiteral("tamsel: ") + result.failure->message());
            // Judged again from the file as it now stands on disk.
            SettingsRead written = readSettings(path);
            if (written.failure) {
                say(QStringLiteral("tamsel: ") + written.failure->message());
                return std::nullopt;
            }
            rows = judgeAgainst(roms, written.bytes, build, surroundings);
            break;
        }
        }
        break;
    }
    // A code shared by ROMs with other needs was left as it was: its rows say so.
    for (CheckRow &row : rows) {
        if (row.verdict == BuildVerdict::CodeWithSeveralNeeds)
            row.note += QStringLiteral("; no section was written for it");
    }
    return rows;
}

} // namespace tamsel
