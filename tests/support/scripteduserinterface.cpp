#include "scripteduserinterface.h"

QString ScriptedUserInterface::chooseFile(DialogKind kind, const QString &title,
                                          const QString &filter)
{
    dialogs << Dialog{kind, title, filter};
    if (m_answers.isEmpty()) {
        unansweredDialog = true;
        return {};
    }
    return m_answers.takeFirst();
}

bool ScriptedUserInterface::askYesNo(const QString &question)
{
    questions << question;
    if (m_questionAnswers.isEmpty()) {
        unansweredDialog = true;
        return false;
    }
    return m_questionAnswers.takeFirst();
}
