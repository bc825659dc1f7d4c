#pragma once

#include "userinterface.h"

#include <QString>
#include <QStringList>

// Answers the window's file dialogs with one fixed path and keeps any message it shows, so a
// command that fails instead of doing its work is noticed.
class ScriptedAnswers : public tamsel::UserInterface {
public:
    QString nextPath;
    QStringList messages;

    QString chooseFile(DialogKind, const QString &, const QString &, const QString &) override
    {
        return nextPath;
    }
    QString chooseFolder(const QString &) override { return nextPath; }
    void showMessage(const QString &text) override { messages << text; }
    bool askYesNo(const QString &) override { return true; }
    QWidget *standOver(QWidget *) override { return nullptr; }
};
