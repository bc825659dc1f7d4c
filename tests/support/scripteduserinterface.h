#pragma once

#include "userinterface.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// Answers the program's file dialogs from a script and keeps every message it shows.
class ScriptedUserInterface : public tamsel::UserInterface {
public:
    struct Dialog {
        DialogKind kind;
        QString title;
        QString filter;
        QString start; // the file the dialog was to start at
    };

    // The next dialog returns this path; empty text is a cancel.
    void answer(const QString &path) { m_answers << tamsel::FilePath(path); }
    // The same by the path's bytes, which a file dialog that asks for them gets whole.
    void answer(const tamsel::FilePath &path) { m_answers << path; }

    // The next question is answered so.
    void answerQuestion(bool yes) { m_replies << yes; }

    QString chooseFile(DialogKind kind, const QString &title, const QString &filter,
                       const QString &start = {}) override;
    tamsel::FilePath chooseFilePath(DialogKind kind, const QString &title, const QString &filter,
                                    const QString &start = {}) override;
    QString chooseFolder(const QString &title) override;
    void showMessage(const QString &text) override
    {
        messages << text;
        messageOwners << m_over;
    }
    bool askYesNo(const QString &text) override;
    QWidget *standOver(QWidget *window) override
    {
        QWidget *before = m_over;
        m_over = window;
        return before;
    }

    // The window each question and message stood over; null for none given.
    QList<QWidget *> questionOwners;
    QList<QWidget *> messageOwners;

    QList<Dialog> dialogs;
    QStringList messages;
    QStringList questions;
    bool unansweredDialog = false; // a dialog or a question came with no answer scripted

private:
    QList<tamsel::FilePath> m_answers;
    QList<bool> m_replies;
    QPointer<QWidget> m_over;
};
