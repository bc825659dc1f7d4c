/*
 * Turns the checked rows into a text table, CSV or JSON. One list of columns drives all three: a
 * column pairs a name with a function that gets its cell from a row, and a flag picks the table's
 * words or the stable ones. writeReport chooses the writer, and each writer asks columnsInUse
 * which columns apply, so a column added to the list appears in every format. Only the text table
 * fits itself to a width, by moving columns below their rows and wrapping them. Nothing is kept
 * between calls.
 */
#include "reportformats.h"

#include "files/bytetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tamsel {

namespace {

// A cell in the table's words (`forTable`) or in the stable words of csv and json.
struct Column {
    // Header of the table and of csv, key in json, and what reportCell and movedFirst look a
    // column up by. A column renamed here but not in movedFirst would no longer move below its
    // row.
    const char *name;
    QString (*cell)(const CheckRow &, bool forTable);
    bool mgbaOnly = false; // present only when mGBA's file is given
};

// The order here is the order of the columns in the table and in csv. QJsonObject sorts its keys,
// so json does not keep it.
const Column columns[] = {
    {"path", [](const CheckRow &row, bool) { return row.path; }},
    {"code", [](const CheckRow &row, bool) { return row.code; }},
    {"title", [](const CheckRow &row, bool) { return row.title; }},
    {"libraries", [](const CheckRow &row, bool) { return row.libraries; }},
    {"section",
     [](const CheckRow &row, bool) {
         // An unreadable row has an empty section, which keeps it apart from a ROM that was read
         // and has "none".
         if (row.verdict == BuildVerdict::Unreadable)
             return QString();
         return row.sectionLine ? QString::number(*row.sectionLine) : QStringLiteral("none");
     }},
    {"save_file", [](const CheckRow &row, bool) { return row.saveFile; }},
    {"applies", [](const CheckRow &row, bool) { return row.applies; }},
    {"verdict",
     [](const CheckRow &row, bool forTable) {
         return bytesAsText(forTable ? buildVerdictWords(row.verdict)
                                     : buildVerdictName(row.verdict));
     }},
    {"suggestion", [](const CheckRow &row, bool) { return row.suggestion; }},
    {"mgba_applies",
     [](const CheckRow &row, bool) { return row.mgba ? row.mgba->applies : QString(); }, true},
    {"mgba_verdict",
     [](const CheckRow &row, bool forTable) {
         // A row can lack mGBA's result even while its columns are shown; its cells are then
         // empty.
         if (!row.mgba)
             return QString();
         return bytesAsText(forTable ? buildVerdictWords(row.mgba->verdict)
                                     : buildVerdictName(row.mgba->verdict));
     },
     true},
    {"mgba_suggestion",
     [](const CheckRow &row, bool) { return row.mgba ? row.mgba->suggestion : QString(); }, true},
    {"note", [](const CheckRow &row, bool) { return row.note; }},
};

// The pointers lead into the static list above, so they stay valid after the call.
std::vector<const Column *> columnsInUse(bool withMgba)
{
    std::vector<const Column *> used;
    for (const Column &column : columns)
        if (withMgba || !column.mgbaOnly)
            used.push_back(&column);
    return used;
}

// Swaps one character for one, so a line break or an escape in a cell can neither split a row nor
// upset the widths measured afterwards.
QString forTerminal(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return text;
}

// "name: value" from `indent` on, broken at blanks into lines no wider than `width`, each line
// after the first two columns further in.
QString wrapped(const QString &text, int width, int indent)
{
    const QString first(indent, QLatin1Char(' '));
    const QString next(indent + 2, QLatin1Char(' '));
    QString out;
    QString line = first;
    bool lineHasWord = false;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Worked out anew at each use, since the line and the flag change; the 1 is the blank that
        // goes before a further word.
        const auto room = [&] { return width - line.size() - (lineHasWord ? 1 : 0); };
        // With width 12 and indent 4, "note: abcdefgh ij" first gives "    note:". Only 2 columns
        // are left, so the long word starts a new line, is cut after "abcdef" at column 12, and
        // "gh ij" ends up on a third line. Where the indent leaves no room at all, the word is put
        // down whole, since cutting it could never end.
        if (lineHasWord && word.size() > room()) {
            out += line + QLatin1Char('\n');
            line = next;
            lineHasWord = false;
        }
        // A word longer than a whole line is cut where the line ends.
        while (word.size() > room() && room() > 0) {
            // The room is taken before the piece is added, since the piece fills it.
            const qsizetype piece = room();
            line += (lineHasWord ? QStringLiteral(" ") : QString()) + word.left(piece);
            word = word.mid(piece);
            out += line + QLatin1Char('\n');
            line = next;
            lineHasWord = false;
        }
        line += (lineHasWord ? QStringLiteral(" ") : QString()) + word;
        lineHasWord = true;
    }
    return out + line + QLatin1Char('\n');
}

// The columns that go below their row, in turn, while the table is wider than it may be.
const char *const movedFirst[] = {"note",         "suggestion", "mgba_suggestion", "applies",
                                  "mgba_applies", "save_file",  "libraries"};

// Works in passes: render all the cells, measure them, choose the columns that move below, then
// write. The widths must be known before the first line can be padded.
QByteArray textTable(const std::vector<CheckRow> &rows, bool withMgba, int width)
{
    const std::vector<const Column *> used = columnsInUse(withMgba);
    std::vector<std::vector<QString>> cells;
    for (const CheckRow &row : rows) {
        std::vector<QString> line;
        for (const Column *column : used)
            line.push_back(forTerminal(column->cell(row, true)));
        cells.push_back(std::move(line));
    }
    // Starts from the header names, so a column is at least as wide as its heading, even with no
    // rows.
    std::vector<qsizetype> widths;
    for (const Column *column : used)
        widths.push_back(qsizetype(std::strlen(column->name)));
    for (const auto &line : cells)
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());

    std::vector<bool> below(used.size(), false);
    // Two blanks separate the columns shown: widths 10, 6 and 8 make 24 + 4 = 28.
    const auto tableWidth = [&] {
        qsizetype total = 0, shown = 0;
        for (std::size_t i = 0; i < used.size(); ++i)
            if (!below[i]) {
                total += widths[i];
                ++shown;
            }
        return total + 2 * std::max<qsizetype>(0, shown - 1);
    };
    // The width is measured again before each move, so no more columns move than needed. Path,
    // code, title, section and the verdicts are not in the list, so a table of long paths can
    // still end up wider than asked. A width of 0 or less moves nothing.
    for (const char *name : movedFirst) {
        if (width <= 0 || tableWidth() <= width)
            break;
        for (std::size_t i = 0; i < used.size(); ++i)
            if (std::strcmp(used[i]->name, name) == 0)
                below[i] = true;
    }
    // The last column shown is not padded, as nothing follows it.
    std::size_t last = 0;
    for (std::size_t i = 0; i < used.size(); ++i)
        if (!below[i])
            last = i;

    // Takes a function from column index to text, so that the header and the rows share one
    // layout.
    const auto tableLine = [&](const auto &cellOf) {
        QString out;
        bool first = true;
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (below[i])
                continue;
            if (!first)
                out += QStringLiteral("  ");
            first = false;
            out += i < last ? cellOf(i).leftJustified(widths[i]) : cellOf(i);
        }
        // An empty last cell would otherwise leave the padding and separator before it at the
        // line's end.
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        return out + QLatin1Char('\n');
    };
    QString text = tableLine([&](std::size_t i) { return QString::fromLatin1(used[i]->name); });
    for (const auto &line : cells) {
        text += tableLine([&](std::size_t i) { return line[i]; });
        // An empty cell gets no line of its own. Both values go in through a single arg call, so a
        // "%1" inside a cell stays as it is.
        for (std::size_t i = 0; i < used.size(); ++i)
            if (below[i] && !line[i].isEmpty())
                text += wrapped(QStringLiteral("%1: %2").arg(QLatin1String(used[i]->name), line[i]),
                                width, 4);
    }
    return text.toUtf8();
}

// Quotes only where needed: a "b", c becomes "a ""b"", c", while a plain field is returned
// unchanged.
QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray csv(const std::vector<CheckRow> &rows, bool withMgba)
{
    QString text = reportColumns(withMgba).join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const CheckRow &row : rows) {
        QStringList fields;
        for (const Column *column : columnsInUse(withMgba))
            fields << csvField(column->cell(row, false));
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QByteArray json(const std::vector<CheckRow> &rows, bool withMgba)
{
    QJsonArray array;
    for (const CheckRow &row : rows) {
        QJsonObject object;
        for (const Column *column : columnsInUse(withMgba))
            object.insert(QLatin1String(column->name), column->cell(row, false));
        // Replaces the text the loop stored under the same key with a number. Both "none" and an
        // unreadable row's empty section become null.
        object.insert(QLatin1String("section"),
                      row.sectionLine ? QJsonValue(*row.sectionLine) : QJsonValue());
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace

// The match is exact, so "CSV" is not a format.
std::optional<ReportFormat> reportFormatNamed(const QString &name)
{
    if (name == QLatin1String("text"))
        return ReportFormat::Text;
    if (name == QLatin1String("csv"))
        return ReportFormat::Csv;
    if (name == QLatin1String("json"))
        return ReportFormat::Json;
    return std::nullopt;
}

QStringList reportColumns(bool withMgba)
{
    QStringList names;
    for (const Column *column : columnsInUse(withMgba))
        names << QString::fromLatin1(column->name);
    return names;
}

// Searches mGBA's columns too, whether or not a report would show them. An unknown name gives an
// empty string, just as an empty cell does.
QString reportCell(const CheckRow &row, const QString &column)
{
    for (const Column &known : columns) {
        if (column == QLatin1String(known.name))
            return known.cell(row, true);
    }
    return {};
}

QByteArray writeReport(const std::vector<CheckRow> &rows, ReportFormat format, bool withMgba,
                       int width)
{
    switch (format) {
    case ReportFormat::Text:
        return textTable(rows, withMgba, width);
    case ReportFormat::Csv:
        return csv(rows, withMgba);
    case ReportFormat::Json:
        // Json leaves the switch for the return below, so every path returns a value.
        break;
    }
    return json(rows, withMgba);
}

} // namespace tamsel
