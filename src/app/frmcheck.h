#pragma once

#include "check/checkrows.h"
#include "emulator/buildoutcome.h"
#include "emulator/builds.h"
#include "settingsfile/apply.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTimer;

namespace tamsel {

class frmMain;
class RomReader;
class UserInterface;
class ZipitLibrary;

// The folder check's rows for a table: the columns of the report, the verdict in words.
class CheckRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a row sorts by: the verdict's rank, the section's line, or the text shown.
    static constexpr int SortRole = Qt::UserRole;
    // Whether the row's game needs attention: any verdict but ok, mGBA's too.
    static constexpr int AttentionRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // With mGBA's columns, where its file is chosen; set before the first row.
    void setWithMgba(bool withMgba) { m_withMgba = withMgba; }
    bool withMgba() const { return m_withMgba; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void append(CheckRow row);
    void setRows(std::vector<CheckRow> rows);
    const std::vector<CheckRow> &rows() const { return m_rows; }

private:
    std::vector<CheckRow> m_rows;
    bool m_withMgba = false;
};

// The folder check in a window over the main one: a row a ROM as the ROMs are read (on every
// core, off the user-interface thread), the games that need attention, and the apply of their
// suggestions to the settings file, with its undo, and to mGBA's file where it is chosen.
class frmCheck : public QWidget {
    Q_OBJECT

public:
    frmCheck(frmMain &main, UserInterface &ui, const QString &folder, const QString &settingsPath);
    ~frmCheck() override;

    // Walks the folder and starts reading.
    void start();
    // Stops the reading: the files being read are left unfinished, without a row, and no other
    // is begun; the rows read stay.
    void cancel();
    bool reading() const { return !m_workers.empty(); }

    void selectAllThatNeedAttention();
    void applyToSelected();
    void undoLastApply();

    QTableView *tblRows = nullptr;
    QCheckBox *chkAttention = nullptr;
    QProgressBar *prgReading = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSelectAttention = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdUndo = nullptr;
    QLabel *lblStatus = nullptr;

    CheckRowsModel &model() { return m_model; }
    QSortFilterProxyModel &proxy() { return *m_proxy; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void addRow(CheckedRom rom);
    void received(CheckedRom rom);
    void showArrived();
    void workerDone();
    void finishReading();
    void stopAndJoin();
    // Reads the settings file (and mGBA's) again and judges every row read against it.
    bool judgeAgain();
    // Looks every game up again in mGBA's file as it stands; where it cannot be read, the rows
    // keep what it said before.
    void readMgbaAgain();
    void applyRows(const std::vector<CheckRow> &chosen, bool judgedAgain);
    void settingsFileWritten();
    void openRow(const QModelIndex &index);

    frmMain &m_main;
    UserInterface &m_ui;
    QString m_folder;
    QString m_settingsPath;
    // The settings file the rows were judged against, for the readers' lookups and the apply,
    // which keeps it for an undo without a copy; none when there is no file.
    std::shared_ptr<const std::string> m_judgedBytes;
    QString m_mgbaPath;      // mGBA's file, where it is chosen
    std::string m_mgbaBytes; // as the readers look the games up in it

    CheckRowsModel m_model;
    QSortFilterProxyModel *m_proxy = nullptr;

    std::vector<std::string> m_paths;
    std::vector<CheckedRom> m_roms;    // as they came
    std::vector<CheckedRom> m_arrived; // read, not in the table yet
    QTimer *m_rowTimer = nullptr;
    std::unique_ptr<ZipitLibrary> m_zipit;
    std::vector<std::unique_ptr<RomReader>> m_readers; // one a thread
    std::vector<std::thread> m_workers;
    std::thread m_releaser; // frees the readers once the reading ends
    std::atomic<std::size_t> m_next = 0;
    std::atomic<bool> m_cancelled = false;
    std::size_t m_workersLeft = 0;

    std::optional<AppliedFile> m_applied;

    const Build *m_build = nullptr; // the emulator build chosen, the rows are judged for
    BuildSurroundings m_surroundings;
    QString m_home = QDir::homePath();
};

} // namespace tamsel
