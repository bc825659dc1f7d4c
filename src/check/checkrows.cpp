#include "checkrows.h"

#include "emulator/outcome.h"
#include "emulator/recommendation.h"
#include "files/bytetext.h"
#include "mgbafile/mgbaview.h"
#include "settingsfile/format.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace tamsel {

namespace {

// Header bytes for a table: one character a byte, a control character shown as "?".
QString headerText(std::string_view bytes)
{
    while (!bytes.empty() && (bytes.back() == '\0' || bytes.back() == ' '))
        bytes.remove_suffix(1);
    QString text = bytesAsText(bytes);
    for (QChar &c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            c = QLatin1Char('?');
    return text;
}

QString libraryNames(const RomScan &scan)
{
    QStringList names;
    for (const LibraryName &found : scan.names) {
        const QString name = bytesAsText(found.name);
        if (!names.contains(name))
            names << name;
    }
    QString text = names.join(QLatin1Char(' '));
    if (scan.nameCount > scan.names.size())
        text += QStringLiteral(" ...");
    return text;
}

// The setting lines "Use the ROM's settings" would have saved, on one line.
QString suggestionFor(const std::string &code, const Detection &detection)
{
    const RomRecommendation recommendation = romRecommendation(detection, FlashSize::None);
    if (!recommendation.settings)
        return {};
    const Lines lines = composeSection(code, *recommendation.settings);
    QStringList settings;
    for (std::size_t i = 1; i < lines.size(); ++i)
        settings << bytesAsText(lines[i]);
    return settings.join(QLatin1Char(' '));
}

CheckRow unreadableRow(const QString &path, const QString &why)
{
    CheckRow row;
    row.path = path;
    row.verdict = Verdict::Unreadable;
    row.note = why;
    return row;
}

} // namespace

std::vector<CheckRow> checkRows(const std::vector<CheckedRom> &roms)
{
    // What each code's ROMs need, to tell whether one section can suit them all.
    std::map<std::string, std::vector<Detection>> needsByCode;
    for (const CheckedRom &checked : roms)
        if (checked.rom.scan)
            needsByCode[checked.rom.identity->code].push_back(checked.rom.scan->detection);

    std::vector<CheckRow> rows;
    rows.reserve(roms.size());
    for (const CheckedRom &checked : roms) {
        const QString path = QFile::decodeName(checked.path.c_str());
        if (!checked.rom.scan) {
            rows.push_back(unreadableRow(path, checked.rom.failure->reason));
            continue;
        }
        const RomIdentity &identity = *checked.rom.identity;
        const RomScan &scan = *checked.rom.scan;
        const std::vector<Detection> &sharing = needsByCode[identity.code];
        const std::optional<SectionValues> section =
            checked.lookup.found() ? std::optional(checked.lookup.values) : std::nullopt;

        CheckRow row;
        row.path = path;
        row.code = headerText(identity.code);
        row.title = headerText(identity.title);
        row.libraries = libraryNames(scan);
        if (checked.lookup.found())
            row.sectionLine = checked.lookup.line;
        row.applies =
            QString::fromStdString(outcomeSummary(emulatorOutcome(section, scan.detection)));
        row.verdict = judgeRom(section, scan, needsDiffer(sharing));
        if (row.verdict != Verdict::Ok)
            row.suggestion = suggestionFor(identity.code, scan.detection);
        if (checked.mgba) {
            const mgba::OverrideValues &values = *checked.mgba;
            CheckRow::Mgba view;
            view.applies =
                QString::fromStdString(mgba::mgbaOutcomeSummary(mgba::mgbaOutcome(values, scan)));
            view.verdict = mgba::judgeMgba(values, scan, needsDiffer(sharing));
            if (view.verdict != Verdict::Ok)
                view.suggestion = bytesAsText(mgba::mgbaSuggestion(identity.code, scan.detection));
            row.mgba = view;
        }
        if (row.verdict == Verdict::CodeWithSeveralNeeds)
            row.note = QStringLiteral("%1 ROMs with this code need different settings")
                           .arg(sharing.size());
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const CheckRow &a, const CheckRow &b) {
        if (a.verdict != b.verdict)
            return a.verdict < b.verdict;
        if (const int byTitle = a.title.compare(b.title, Qt::CaseInsensitive))
            return byTitle < 0;
        return a.path < b.path;
    });
    return rows;
}

} // namespace tamsel
