#include "scripteduserinterface.h"

QString ScriptedUserInterface::chooseFile(DialogKind kind, const QString &title,
                                          const QString &filter, const QString &start)
{
    dialogs << Dialog{kind, title, filter, start};
    if (m_answers.isEmpty()) {
        unansweredDialog = true;
        return {};
    }
    return m_answers.takeFirst();
}

bool ScriptedUserInterface::askYesNo(const QString &text)
{
    questions << text;
    questionOwners << m_over;
    if (m_replies.isEmpty()) {
        unansweredDialog = true;
        return false;
    }
    return m_replies.takeFirst();
}

QString ScriptedUserInterface::chooseFolder(const QString &title)
{
    return chooseFile(DialogKind::Folder, title, QString());
}
