/*
 * Shows the program's file dialogs and message boxes and turns their outcome into plain values.
 * Both file choosers build a dialog over the owner window and share one helper, which sets it up,
 * runs it and says whether there is a result to read; they differ in reading that result as text
 * or as a URL. The folder chooser sets up its own dialog. Each dialog lives only for its call,
 * which blocks until the user answers.
 */
#include "userinterface.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tamsel {

// "ROMs|*.gba;*.zip|All|*.*" gives "ROMs (*.gba *.zip)" and "All (*)".
QStringList dialogNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in pairs, so a last description without patterns is dropped, and an empty
    // filter gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return result;
}

namespace {

// Runs the file dialog for `kind`; true when a file was chosen.
bool chooseIn(QFileDialog &dialog, UserInterface::DialogKind kind, const QString &filter,
              const QString &start)
{
    using DialogKind = UserInterface::DialogKind;
    dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    dialog.setNameFilters(dialogNameFilters(filter));
    if (kind == DialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else if (kind == DialogKind::OpenOrNew) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile lets the user type a name that does not exist yet; ExistingFile would refuse it.
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!start.isEmpty()) {
        // The nearest folder that is there: a build's own folder may not be made yet.
        QFileInfo file(start);
        QDir folder = file.absoluteDir();
        while (!folder.exists() && folder.cdUp()) {
        }
        dialog.setDirectory(folder);
        // The name is offered only in its own folder; after a move to a parent it would point to a
        // different file.
        if (folder == file.absoluteDir())
            dialog.selectFile(file.fileName());
    }
    // Both tests are needed: callers take the first selected file without checking the list again.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

} // namespace

QString QtUserInterface::chooseFile(DialogKind kind, const QString &title, const QString &filter,
                                    const QString &start)
{
    QFileDialog dialog(m_owner, title);
    if (!chooseIn(dialog, kind, filter, start))
        return {};
    return dialog.selectedFiles().constFirst();
}

FilePath QtUserInterface::chooseFilePath(DialogKind kind, const QString &title,
                                         const QString &filter, const QString &start)
{
    QFileDialog dialog(m_owner, title);
    // The helper vouches for selectedFiles() only, so the URL list is tested before its first
    // entry is read.
    if (!chooseIn(dialog, kind, filter, start) || dialog.selectedUrls().isEmpty())
        return QString();
    // The URL keeps the bytes of a name that the text of selectedFiles() would replace.
    return localFilePath(dialog.selectedUrls().constFirst());
}

QString QtUserInterface::chooseFolder(const QString &title)
{
    QFileDialog dialog(m_owner, title);
    dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void QtUserInterface::showMessage(const QString &text)
{
    // If the owner is gone, m_owner is null and the box opens without a parent.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tamsel"), text, QMessageBox::Ok, m_owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtUserInterface::askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tamsel"), text,
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    // Enter answers Yes unless the user moves to the other button.
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tamsel
