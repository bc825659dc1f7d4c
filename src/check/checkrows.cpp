/*
 * Turns scanned ROMs into the rows of the check's table, each with a verdict and, where there is
 * something to say, a suggestion and a note. checkRows() goes over the ROMs twice: first to
 * collect what the ROMs of each game code need, then to work out each row from the emulator's
 * outcome for that ROM. The numeric order of the verdicts is also the sort order, with the row's
 * own verdict before mGBA's. markSettingsFileNotRead() works on finished rows, so it runs after
 * checkRows() and sorts them again.
 */
#include "checkrows.h"

#include "emulator/mgbaoutcome.h"
#include "emulator/recommendation.h"
#include "files/bytetext.h"
#include "files/filepath.h"
#include "settingsfile/format.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace tamsel {

namespace {

// Header bytes for a table: one character per byte, a control character shown as "?".
QString headerText(std::string_view bytes)
{
    // Trailing nulls and spaces are padding: "RUBY" followed by eight nulls shows as "RUBY". A
    // null between other characters stays and becomes "?" below.
    while (!bytes.empty() && (bytes.back() == '\0' || bytes.back() == ' '))
        bytes.remove_suffix(1);
    QString text = bytesAsText(bytes);
    for (QChar &c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            c = QLatin1Char('?');
    return text;
}

// The library names, each once; a title the detection reads as one is told in the note.
QString libraryNames(const RomScan &scan)
{
    QStringList names;
    for (const LibraryName &found : scan.names) {
        if (inTitle(found))
            continue;
        const QString name = bytesAsText(found.name);
        if (!names.contains(name))
            names << name;
    }
    QString text = names.join(QLatin1Char(' '));
    // Compares with the names the scan kept, not with those shown, so a skipped title or a
    // repeated name does not add the dots.
    if (scan.nameCount > scan.names.size())
        text += QStringLiteral(" ...");
    return text;
}

// The setting lines "Use the ROM's settings" would have saved, on one line.
QString suggestionText(const std::string &code, const GameSettings &suggested)
{
    const Lines lines = composeSection(code, suggested);
    // Starts at 1 because the first composed line is the section's header, not a setting.
    QStringList settings;
    for (std::size_t i = 1; i < lines.size(); ++i)
        settings << bytesAsText(lines[i]);
    return settings.join(QLatin1Char(' '));
}

// The emulator's own options that give the game what it needs.
QString ownOptionsText(const Detection &needs)
{
    QString text = QStringLiteral("Save type %1")
                       .arg(QString::fromUtf8(saveTypeName(saveTypeOf(needs.saveMemory))));
    if (isFlash(needs.saveMemory))
        text += QStringLiteral(", Flash size %1")
                    .arg(needs.saveMemory == SaveMemory::Flash128K ? QStringLiteral("128K")
                                                                   : QStringLiteral("64K"));
    return text
           + QStringLiteral(" and the clock %1")
                 .arg(needs.realTimeClock ? QStringLiteral("on") : QStringLiteral("off"));
}

CheckRow unreadableRow(const QString &path, const QString &why)
{
    CheckRow row;
    row.path = path;
    row.verdict = BuildVerdict::Unreadable;
    row.note = why;
    return row;
}

} // namespace

int verdictRank(const CheckRow &row)
{
    const int mgbaRank = int(row.mgba ? row.mgba->verdict : BuildVerdict::Ok);
    // Packs two verdicts into one number, the row's own counting first. If Ok were 9, a row at 2
    // with mGBA at 5 would give 25 and one at 3 with mGBA at 0 would give 30, so the first sorts
    // higher up. This holds while Ok is the largest value of BuildVerdict; a row without mGBA's
    // view counts as Ok there.
    return int(row.verdict) * (int(BuildVerdict::Ok) + 1) + mgbaRank;
}

bool needsAttention(const CheckRow &row)
{
    return row.verdict != BuildVerdict::Ok || (row.mgba && row.mgba->verdict != BuildVerdict::Ok);
}

namespace {

void sortRows(std::vector<CheckRow> &rows)
{
    // Lower rank comes first, then title without regard to case, then path, so ROMs with the same
    // rank and title get a fixed order however they were found.
    std::stable_sort(rows.begin(), rows.end(), [](const CheckRow &a, const CheckRow &b) {
        if (const int byVerdict = verdictRank(a) - verdictRank(b))
            return byVerdict < 0;
        if (const int byTitle = a.title.compare(b.title, Qt::CaseInsensitive))
            return byTitle < 0;
        return a.path < b.path;
    });
}

} // namespace

void markSettingsFileNotRead(std::vector<CheckRow> &rows, const QString &reads, bool readsExists)
{
    const QString note =
        QStringLiteral("the emulator does not read this settings file; it reads %1%2, and what "
                       "it applies is judged by that")
            .arg(reads, readsExists ? QString() : QStringLiteral(" (not there yet)"));
    for (CheckRow &row : rows) {
        if (row.verdict == BuildVerdict::Unreadable)
            continue;
        // Rows judged Ok change too, so needsAttention() is now true for them. Their suggestions
        // are left in place.
        row.verdict = BuildVerdict::SettingsFileNotRead;
        row.note = row.note.isEmpty() ? note : note + QStringLiteral("; ") + row.note;
    }
    sortRows(rows);
}

std::vector<CheckRow> checkRows(const std::vector<CheckedRom> &roms, const Build &build,
                                const BuildSurroundings &options)
{
    // What each code's ROMs need, to tell whether one section can suit them all.
    std::map<std::string, std::vector<Detection>> needsByCode;
    // This loop has to finish before the next begins: a ROM's verdict depends on ROMs that may
    // come later in the list.
    for (const CheckedRom &checked : roms)
        if (checked.rom.scan)
            needsByCode[checked.rom.identity->code].push_back(checked.rom.scan->detection);

    std::vector<CheckRow> rows;
    rows.reserve(roms.size());
    for (const CheckedRom &checked : roms) {
        const QString path = decodeFileName(checked.path.c_str());
        if (!checked.rom.scan) {
            rows.push_back(unreadableRow(path, checked.rom.failure->reason));
            rows.back().pathBytes = QByteArray::fromStdString(checked.path);
            continue;
        }
        const RomIdentity &identity = *checked.rom.identity;
        const RomScan &scan = *checked.rom.scan;
        // The first loop entered this ROM itself, so the list holds at least one entry.
        const std::vector<Detection> &sharing = needsByCode[identity.code];
        BuildSurroundings surroundings = options;
        // Set on a copy for each ROM, since outcome and suggestion are both worked out with that
        // ROM's own save file.
        surroundings.saveFile = checked.saveFile.state;
        const BuildOutcome outcome = buildOutcome(build, scan, checked.asRead, surroundings);

        CheckRow row;
        row.path = path;
        row.pathBytes = QByteArray::fromStdString(checked.path);
        row.code = headerText(identity.code);
        row.title = headerText(identity.title);
        row.libraries = libraryNames(scan);
        if (checked.lookup.hasSection())
            row.sectionLine = checked.lookup.line;
        row.gameCode = identity.code;
        row.saveFilePath = checked.saveFile.path;
        row.saveFileBytes = checked.saveFile.pathBytes;
        row.saveFile = QString::fromStdString(saveFileSummary(checked.saveFile.state, outcome));
        row.applies = QString::fromStdString(buildOutcomeSummary(outcome));
        row.verdict = judgeBuild(outcome, scan, checked.asRead.section.values, needsDiffer(sharing),
                                 checked.pastLineLimit);
        // An Ok row gets no suggestion, and so no section in applyPlan(). A row whose code has
        // several needs can still show one, but applyPlan() leaves it out.
        if (row.verdict != BuildVerdict::Ok) {
            const BuildSuggestion suggestion =
                buildSuggestion(build, scan, surroundings, FlashSize::None);
            row.suggested = suggestion.settings;
            if (suggestion.settings)
                row.suggestion = suggestionText(identity.code, *suggestion.settings);
            else if (!suggestion.reason.empty())
                row.note = QStringLiteral("no section can give it: %1")
                               .arg(QString::fromStdString(suggestion.reason));
            if (suggestion.flashSaveTypeFirst)
                row.note += QStringLiteral("; %1").arg(QString::fromUtf8(
                    flashSaveTypeAdvice.data(), qsizetype(flashSaveTypeAdvice.size())));
            if (!suggestion.settings) {
                // An empty save file is offered only where its path is known, because applyPlan()
                // passes that path on to be created.
                row.emptySaveFileWorks =
                    suggestion.empty128KSaveFileWorks && !checked.saveFile.path.isEmpty();
                if (row.emptySaveFileWorks)
                    row.note += QStringLiteral("; an empty 128K save file gives it, as there is "
                                               "no save file yet");
                // Its own options, as its vbam.ini sets them, decide, and no section can: the
                // fix is in those options, not in the settings file.
                else if (suggestion.ownOptionsWork && row.verdict == BuildVerdict::NoSection
                         && options.ownOptionsFromFile) {
                    row.verdict = BuildVerdict::OwnOptionsDisagree;
                    // Text alone: row.suggested is still empty here, so suggestedSections() has
                    // nothing to write for this row.
                    row.suggestion = QStringLiteral("Options > Game Boy Advance > Configure: %1")
                                         .arg(ownOptionsText(romNeeds(scan).needs));
                } else if (suggestion.ownOptionsWork)
                    row.note += QStringLiteral("; only the emulator's own options for all games "
                                               "give it (Options > Game Boy Advance > "
                                               "Configure): %1")
                                    .arg(ownOptionsText(romNeeds(scan).needs));
            }
        }
        QStringList notes;
        // The count takes in all readable ROMs with the code, this one included: of three where
        // two agree, it says 3.
        if (row.verdict == BuildVerdict::CodeWithSeveralNeeds)
            notes << QStringLiteral("%1 ROMs with this code need different settings")
                         .arg(sharing.size());
        if (outcome.eepromSavesLost)
            notes << QStringLiteral("%1 writes an empty save file for an EEPROM game: every save "
                                    "is lost there; play it on another version or build")
                         .arg(QString::fromUtf8(build.losesEepromSaves.data(),
                                                qsizetype(build.losesEepromSaves.size())));
        if (row.verdict == BuildVerdict::PastLineLimit)
            notes << QStringLiteral("its header stands past line 32767, where the emulator "
                                    "still reads it and this program does not look");
        if (checked.saveFile.state.presence == SaveFileState::Presence::CouldNotLook)
            notes << QStringLiteral("could not look at the save file %1: %2")
                         .arg(checked.saveFile.path, checked.saveFile.reason);
        // From here on the notes do not depend on the verdict, so an Ok row can carry them too.
        const RomNeeds needs = romNeeds(scan);
        if (!needs.titleReadAsName.empty())
            notes << QStringLiteral("the title %1 is read as a %2 name by the detection")
                         .arg(bytesAsText(needs.titleReadAsName),
                              QString::fromUtf8(libraryKindName(needs.titleKind)));
        if (namesSeveralSaveLibraries(scan))
            notes << QStringLiteral("it names more than one save library; the emulator's "
                                    "detection takes %1")
                         .arg(QString::fromUtf8(saveMemoryName(scan.detection.saveMemory)));
        // The note on the suggestion goes in front. An empty one is left out, or the joined text
        // would begin with "; ".
        if (!row.note.isEmpty())
            notes.prepend(row.note);
        row.note = notes.join(QStringLiteral("; "));
        if (checked.mgba) {
            const mgba::OverrideValues &values = *checked.mgba;
            CheckRow::Mgba view;
            view.applies = QString::fromStdString(
                mgba::mgbaOutcomeSummary(mgba::mgbaOutcome(values, scan, identity.code)));
            // mGBA is judged from the same scan and the same sharing ROMs, but against its own
            // override, so its verdict can differ from the row's.
            view.verdict = mgba::judgeMgba(values, scan, identity.code, needsDiffer(sharing));
            if (view.verdict != BuildVerdict::Ok) {
                // The text shown and the settings applied come from two calls on the same
                // detection. They must agree, since applyPlan() shows the one and writeOverrides()
                // writes the other.
                view.suggestion = bytesAsText(mgba::mgbaSuggestion(identity.code, scan.detection));
                view.suggested = romRecommendation(scan.detection, FlashSize::None).settings;
            }
            row.mgba = view;
        }
        rows.push_back(std::move(row));
    }
    // Sorting waits until here because a verdict can still change to OwnOptionsDisagree after
    // judging, and mGBA's verdict is part of the rank.
    sortRows(rows);
    return rows;
}

} // namespace tamsel
