/*
 * Plays the user in tests: each dialog or question is logged, then takes the oldest scripted
 * answer from its queue. With an empty queue it sets unansweredDialog and returns a cancel or a
 * no.
 */
#include "scripteduserinterface.h"

QString ScriptedUserInterface::chooseFile(DialogKind kind, const QString &title,
                                          const QString &filter, const QString &start)
{
    dialogs << Dialog{kind, title, filter, start};
    if (m_answers.isEmpty()) {
        unansweredDialog = true;
        return {};
    }
    return m_answers.takeFirst().text();
}

tamsel::FilePath ScriptedUserInterface::chooseFilePath(DialogKind kind, const QString &title,
                                                       const QString &filter, const QString &start)
{
    // A path given as text goes through chooseFile, so that a test's own chooseFile sees it.
    if (m_answers.isEmpty() || !m_answers.first().givenBytes())
        return chooseFile(kind, title, filter, start);
    dialogs << Dialog{kind, title, filter, start};
    return m_answers.takeFirst();
}

bool ScriptedUserInterface::askYesNo(const QString &text)
{
    questions << text;
    // Added in step with the question, so both lists share their indexes.
    questionOwners << m_over;
    if (m_replies.isEmpty()) {
        unansweredDialog = true;
        return false;
    }
    return m_replies.takeFirst();
}

QString ScriptedUserInterface::chooseFolder(const QString &title)
{
    // Folders draw on the same queue as files, so answers must be scripted in the order the
    // dialogs open.
    return chooseFile(DialogKind::Folder, title, QString());
}
