#pragma once

#include "userinterface.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    void answer(const QString &path) { m_answers << path; }

    // The next question is answered so.
    void answerQuestion(bool yes) { m_replies << yes; }

    QString chooseFile(DialogKind kind, const QString &title, const QString &filter,
                       const QString &start = {}) override;
    QString chooseFolder(const QString &title) override;
    void showMessage(const QString &text) override { messages << text; }
    bool askYesNo(const QString &text) override;

    QList<Dialog> dialogs;
    QStringList messages;
    QStringList questions;
    bool unansweredDialog = false; // a dialog or a question came with no answer scripted

private:
    QStringList m_answers;
    QList<bool> m_replies;
};
