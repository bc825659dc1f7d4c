#pragma once

#include "check/checksession.h"
#include "checkrowsmodel.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTimer;

namespace tamsel {

class UserInterface;

// The folder check in a window of its own: it asks the check for the rows as the ROMs are read
// (on every core, off the user-interface thread), shows the games that need attention, and
// has their suggestions applied, and undone. It reads and writes no file itself.
class frmCheck : public QWidget {
    Q_OBJECT

public:
    // `owner`: the window it stands beside, and goes with.
    frmCheck(UserInterface &ui, CheckSetup setup, QWidget *owner = nullptr);
    ~frmCheck() override;

    // Opens the check and starts reading.
    void start();
    // Stops the reading: the files being read are left unfinished, without a row, and no other
    // is begun; the rows read stay.
    void cancel();
    bool reading() const { return m_reading; }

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
    QPushButton *cmdClose = nullptr;
    QLabel *lblStatus = nullptr;

    CheckRowsModel &model() { return m_model; }
    QSortFilterProxyModel &proxy() { return *m_proxy; }

signals:
    // The player asked for this ROM to be opened.
    void romChosen(const tamsel::FilePath &path);
    // An apply or an undo wrote the settings file (or mGBA's).
    void settingsFileWritten();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void placeOnScreen();
    void restoreColumns();
    void received(CheckRow row);
    void showArrived();
    void readingDone();
    void showRows();
    void openRow(const QModelIndex &index);
    void keepPlacement() const;

    UserInterface &m_ui;
    std::unique_ptr<CheckSession> m_session;
    CheckRowsModel m_model;
    QSortFilterProxyModel *m_proxy = nullptr;
    std::vector<CheckRow> m_arrived; // read, not in the table yet
    QTimer *m_rowTimer = nullptr;
    bool m_reading = false;
    bool m_columnsSized = false; // by the store, or once to the rows' contents
    bool m_placed = false;
};

} // namespace tamsel
