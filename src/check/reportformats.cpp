#include "reportformats.h"

#include "files/bytetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace tamsel {

namespace {

// A cell in the table's words (`forTable`) or in the stable words of csv and json.
struct Column {
    const char *name;
    QString (*cell)(const CheckRow &, bool forTable);
    bool mgbaOnly = false; // present only when mGBA's file is given
};

const Column columns[] = {
    {"path", [](const CheckRow &row, bool) { return row.path; }},
    {"code", [](const CheckRow &row, bool) { return row.code; }},
    {"title", [](const CheckRow &row, bool) { return row.title; }},
    {"libraries", [](const CheckRow &row, bool) { return row.libraries; }},
    {"section",
     [](const CheckRow &row, bool) {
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

std::vector<const Column *> columnsInUse(bool withMgba)
{
    std::vector<const Column *> used;
    for (const Column &column : columns)
        if (withMgba || !column.mgbaOnly)
            used.push_back(&column);
    return used;
}

QString forTerminal(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return text;
}

QByteArray textTable(const std::vector<CheckRow> &rows, bool withMgba)
{
    const std::vector<const Column *> used = columnsInUse(withMgba);
    std::vector<std::vector<QString>> cells;
    std::vector<QString> header;
    for (const Column *column : used)
        header.push_back(QString::fromLatin1(column->name));
    cells.push_back(header);
    for (const CheckRow &row : rows) {
        std::vector<QString> line;
        for (const Column *column : used)
            line.push_back(forTerminal(column->cell(row, true)));
        cells.push_back(std::move(line));
    }
    std::vector<qsizetype> widths(used.size(), 0);
    for (const auto &line : cells)
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());

    QString text;
    for (const auto &line : cells) {
        QString out;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0)
                out += QStringLiteral("  ");
            out += i + 1 < line.size() ? line[i].leftJustified(widths[i]) : line[i];
        }
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        text += out + QLatin1Char('\n');
    }
    return text.toUtf8();
}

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
        object.insert(QLatin1String("section"),
                      row.sectionLine ? QJsonValue(*row.sectionLine) : QJsonValue());
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace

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

QString reportCell(const CheckRow &row, const QString &column)
{
    for (const Column &known : columns) {
        if (column == QLatin1String(known.name))
            return known.cell(row, true);
    }
    return {};
}

QByteArray writeReport(const std::vector<CheckRow> &rows, ReportFormat format, bool withMgba)
{
    switch (format) {
    case ReportFormat::Text:
        return textTable(rows, withMgba);
    case ReportFormat::Csv:
        return csv(rows, withMgba);
    case ReportFormat::Json:
        break;
    }
    return json(rows, withMgba);
}

} // namespace tamsel
