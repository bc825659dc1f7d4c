/*
 * Presents check results to Qt views as a flat table, one row per ROM, with a filter that can
 * narrow it to the rows needing attention. Column order comes from one static table, which the
 * header texts, the column count and the mapping between view positions and `Column` values all
 * rely on. A view's request reaches `data`, which turns the position into a `Column` and answers
 * by role, mostly through `text`. The filter asks the same model for `AttentionRole` instead of
 * judging rows itself.
 */
#include "checkrowsmodel.h"

#include "check/reportformats.h"
#include "files/bytetext.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

#include <array>

namespace tamsel {

namespace {

using Column = CheckRowsModel::Column;

// `mgbaOnly` marks a column that takes no position at all while `m_withMgba` is false, so the
// columns after it move left.
struct ColumnText {
    Column column;
    const char *header;
    const char *tip; // what the column says, for its header's tooltip
    bool mgbaOnly;
};

// The order here is the order on screen, whatever the order of the `Column` values. `columnCount`
// subtracts the number of `mgbaOnly` entries as a literal 3, so adding or removing one means
// changing it there too.
const std::array<ColumnText, 14> columnTexts{{
    {Column::Game, "Game", "The game's title in its ROM's header", false},
    {Column::Code, "Code", "The four-letter game code in its ROM's header", false},
    {Column::File, "File", "The ROM's file name", false},
    {Column::Path, "Path", "Where the file lies below the folder checked", false},
    {Column::Libraries, "Save library", "The save library names the ROM holds", false},
    {Column::Section, "Section", "The line of the game's section in the settings file", false},
    {Column::SaveFile, "Save file", "The game's save file, its size and what it forces", false},
    {Column::Applies, "Emulator gives", "The save memory and clock the emulator gives the game",
     false},
    {Column::Verdict, "Verdict", "Whether the emulator gives the game what it needs", false},
    {Column::Fix, "Fix", "The section lines that make the emulator give what the game needs",
     false},
    {Column::MgbaApplies, "mGBA gives", "The save memory and clock mGBA gives the game", true},
    {Column::MgbaVerdict, "mGBA verdict", "Whether mGBA gives the game what it needs", true},
    {Column::MgbaFix, "mGBA fix", "The override lines for mGBA's file", true},
    {Column::Note, "Note", "Why, and what else is worth knowing", false},
}};

QString verdictText(BuildVerdict verdict)
{
    return bytesAsText(buildVerdictWords(verdict));
}

// Every verdict other than `Ok` and `Unreadable` gets the warning icon, including one added to the
// enum later.
QIcon verdictIcon(BuildVerdict verdict)
{
    QStyle *style = QApplication::style();
    switch (verdict) {
    case BuildVerdict::Ok:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case BuildVerdict::Unreadable:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    default:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    }
}

} // namespace

// Gives the view position of a column, or -1 when it is hidden. Note, for example, is at 13 with
// the mGBA columns and at 10 without them.
int CheckRowsModel::columnOf(Column column) const
{
    int place = 0;
    for (const ColumnText &known : columnTexts) {
        if (known.mgbaOnly && !m_withMgba) {
            if (known.column == column)
                return -1;
            continue;
        }
        if (known.column == column)
            return place;
        ++place;
    }
    return -1;
}

// The inverse of `columnOf`, skipping the same hidden entries so that the two agree. A position
// past the last column yields `Note`, so callers that must tell the difference check the range
// first, as `headerData` does.
CheckRowsModel::Column CheckRowsModel::columnAt(int section) const
{
    int place = 0;
    for (const ColumnText &known : columnTexts) {
        if (known.mgbaOnly && !m_withMgba)
            continue;
        if (place == section)
            return known.column;
        ++place;
    }
    return Column::Note;
}

// A valid parent means a cell, and cells have no children in a flat table; Qt expects zero for
// them here and in `columnCount`.
int CheckRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CheckRowsModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // 14 columns with mGBA, 11 without.
    return m_withMgba ? int(columnTexts.size()) : int(columnTexts.size()) - 3;
}

QString CheckRowsModel::shownPath(const CheckRow &row) const
{
    if (m_folder.isEmpty())
        return QDir::toNativeSeparators(row.path);
    // A file outside the folder would come out as a climb through "..", so its full path is shown
    // instead. With the folder /roms, /roms/a/x.gba shows as a/x.gba, while /other/x.gba stays
    // whole.
    const QString relative = QDir(m_folder).relativeFilePath(row.path);
    return QDir::toNativeSeparators(relative.startsWith(QLatin1String("..")) ? row.path : relative);
}

QString CheckRowsModel::text(const CheckRow &row, Column column) const
{
    switch (column) {
    case Column::Game:
        return row.title;
    case Column::Code:
        return row.code;
    case Column::File:
        return QFileInfo(row.path).fileName();
    case Column::Path:
        return shownPath(row);
    case Column::Libraries:
        return row.libraries;
    case Column::Section:
        // The cell stays empty for an unreadable ROM, as "none" would claim that its section had
        // been looked for and not found.
        if (row.verdict == BuildVerdict::Unreadable)
            return {};
        return row.sectionLine ? QStringLiteral("line %1").arg(*row.sectionLine)
                               : QStringLiteral("none");
    case Column::SaveFile:
        return row.saveFile;
    case Column::Applies:
        return row.applies;
    case Column::Verdict:
        return verdictText(row.verdict);
    case Column::Fix:
        return row.suggestion;
    case Column::MgbaApplies:
        // `row.mgba` may be unset, so each mGBA cell tests it before reading and is empty without
        // it.
        return row.mgba ? row.mgba->applies : QString();
    case Column::MgbaVerdict:
        return row.mgba ? verdictText(row.mgba->verdict) : QString();
    case Column::MgbaFix:
        return row.mgba ? row.mgba->suggestion : QString();
    case Column::Note:
        break;
    }
    return row.note;
}

QVariant CheckRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_rows.size())
        return {};
    const CheckRow &row = m_rows[std::size_t(index.row())];
    // Answered before the column is looked up, because attention belongs to the whole row; the
    // filter can therefore ask any cell and uses column 0.
    if (role == AttentionRole)
        return needsAttention(row);
    const Column column = columnAt(index.column());
    switch (role) {
    case SortRole:
        // Worst first, as the report sorts; an unreadable ROM has no mGBA verdict of its own, so
        // it sorts by its verdict.
        if (column == Column::Verdict)
            return verdictRank(row);
        if (column == Column::MgbaVerdict)
            return int(row.mgba ? row.mgba->verdict : row.verdict);
        if (column == Column::Section)
            return row.sectionLine.value_or(0);
        return text(row, column);
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::DecorationRole:
        if (column == Column::Verdict)
            return verdictIcon(row.verdict);
        if (column == Column::MgbaVerdict && row.mgba)
            return verdictIcon(row.mgba->verdict);
        return {};
    case Qt::ToolTipRole: {
        // The cells show only a name or a relative path, so the tooltip gives the full one.
        if (column == Column::File || column == Column::Path)
            return QDir::toNativeSeparators(row.path);
        QString tip = text(row, column);
        // The verdict says why in its tooltip.
        if ((column == Column::Verdict || column == Column::MgbaVerdict) && !row.note.isEmpty())
            tip += QStringLiteral(": ") + row.note;
        // An invalid value tells the view that there is no tooltip.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return {};
    }
}

QVariant CheckRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column column = columnAt(section);
    for (const ColumnText &known : columnTexts) {
        if (known.column != column)
            continue;
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(known.header);
        if (role == Qt::ToolTipRole)
            return QString::fromLatin1(known.tip);
    }
    // Vertical headers, out-of-range sections and roles other than the text and the tooltip get
    // Qt's default answer.
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CheckRowsModel::append(CheckRow row)
{
    // The new row's index is the size before the insertion, so this call must precede the
    // `push_back`. The begin and end calls let attached views and the filter follow the change.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void CheckRowsModel::setRows(std::vector<CheckRow> rows)
{
    // A reset makes views drop their selection and every index they hold, which is right here
    // because no old row need match a new one.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void AttentionFilter::setOnlyAttention(bool only)
{
    m_only = only;
    // The filter's earlier answers are kept by the proxy until this makes it ask about every row
    // again.
    invalidateFilter();
}

bool AttentionFilter::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    return !m_only
           || sourceModel()->index(row, 0, parent).data(CheckRowsModel::AttentionRole).toBool();
}

} // namespace tamsel
