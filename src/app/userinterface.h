#pragma once

#include "files/filepath.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tamsel {

// Every file dialog and message box of the program passes through here, so that tests can
// answer the dialogs and read the messages.
class UserInterface {
public:
    // OpenOrNew: an open dialog that also takes the name of a file that is not there yet.
    enum class DialogKind { Open, Save, Folder, OpenOrNew };

    virtual ~UserInterface() = default;

    // The chosen file's full path, or empty text when the user cancelled. `start`: a file whose
    // folder the dialog opens in and whose name it offers; empty for the dialog's own choice.
    virtual QString chooseFile(DialogKind kind, const QString &title, const QString &filter,
                               const QString &start = {}) = 0;

    // The same, the chosen file named by the bytes the system names it by: a file name that is
    // not valid in the file-name encoding (Latin-1 bytes) has no text that opens it. Empty
    // text when the user cancelled.
    virtual FilePath chooseFilePath(DialogKind kind, const QString &title, const QString &filter,
                                    const QString &start = {})
    {
        return chooseFile(kind, title, filter, start);
    }

    // The chosen folder's full path, or empty text when the user cancelled.
    virtual QString chooseFolder(const QString &title) = 0;

    // A modal message with a single OK button, captioned "Tamsel".
    virtual void showMessage(const QString &text) = 0;

    // A modal question with Yes and No, captioned "Tamsel"; true for Yes.
    virtual bool askYesNo(const QString &text) = 0;

    // Makes `window` the one the dialogs and messages stand over, and returns the window they
    // stood over before.
    virtual QWidget *standOver(QWidget *window) = 0;
};

// The dialogs and messages stand over `window` while this lives, then over the one before.
class StandingOver {
public:
    StandingOver(UserInterface &ui, QWidget *window) : m_ui(ui), m_before(ui.standOver(window)) {}
    ~StandingOver() { m_ui.standOver(m_before); }
    StandingOver(const StandingOver &) = delete;
    StandingOver &operator=(const StandingOver &) = delete;

private:
    UserInterface &m_ui;
    QPointer<QWidget> m_before;
};

// "Desc|pat;pat|Desc|pat" as QFileDialog name filters: "Desc (pat pat)"; "*.*" stands for
// every file, with or without a dot.
QStringList dialogNameFilters(const QString &filter);

// The real dialogs: QFileDialog and QMessageBox, modal over the owner window.
class QtUserInterface : public UserInterface {
public:
    void setOwner(QWidget *owner) { m_owner = owner; }
    QWidget *standOver(QWidget *window) override
    {
        QWidget *before = m_owner;
        m_owner = window;
        return before;
    }

    QString chooseFile(DialogKind kind, const QString &title, const QString &filter,
                       const QString &start = {}) override;
    FilePath chooseFilePath(DialogKind kind, const QString &title, const QString &filter,
                            const QString &start = {}) override;
    QString chooseFolder(const QString &title) override;
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text) override;

private:
    QPointer<QWidget> m_owner; // cleared when the owner goes
};

} // namespace tamsel
