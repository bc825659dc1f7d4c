#pragma once

#include "check/checkrows.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

namespace tamsel {

// The folder check's rows for a table, in a player's words: the verdict with the style's
// icon, paths below the chosen folder (the whole path in the tooltip), every cell's whole text
// in its tooltip.
class CheckRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a row sorts by: the verdict's rank, the section's line, or the text shown.
    static constexpr int SortRole = Qt::UserRole;
    // Whether the row's game needs attention: any verdict but ok, mGBA's too.
    static constexpr int AttentionRole = Qt::UserRole + 1;

    // The columns, by the report's stable names where it has one.
    enum class Column {
        Game,
        Code,
        File,
        Path,
        Libraries,
        Section,
        SaveFile,
        Applies,
        Verdict,
        Fix,
        MgbaApplies,
        MgbaVerdict,
        MgbaFix,
        Note,
    };

    using QAbstractTableModel::QAbstractTableModel;

    // With mGBA's columns, where its file is chosen; set before the first row.
    void setWithMgba(bool withMgba) { m_withMgba = withMgba; }
    bool withMgba() const { return m_withMgba; }
    // The folder the paths are shown below.
    void setFolder(const QString &folder) { m_folder = folder; }

    // The column's place in this model; -1 for an mGBA column without mGBA's file.
    int columnOf(Column column) const;
    Column columnAt(int section) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void append(CheckRow row);
    void setRows(std::vector<CheckRow> rows);
    const std::vector<CheckRow> &rows() const { return m_rows; }

    // The row's path below the folder, in the system's separators.
    QString shownPath(const CheckRow &row) const;

private:
    QString text(const CheckRow &row, Column column) const;

    std::vector<CheckRow> m_rows;
    QString m_folder;
    bool m_withMgba = false;
};

// The rows, only those that need attention when asked.
class AttentionFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setOnlyAttention(bool only);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    bool m_only = false;
};

} // namespace tamsel
