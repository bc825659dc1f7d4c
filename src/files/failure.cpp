#include "failure.h"

#include <QDir>
#include <QFileInfo>

namespace tamsel {

Failure Failure::said(const QString &command, const QString &result) const
{
    Failure f = *this;
    f.what = command;
    if (!result.isEmpty())
        f.outcome = result;
    return f;
}

QString Failure::message() const
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("%1 %2: %3. %4").arg(what, file, reason, outcome);
}

namespace reason {

QString isFolder()
{
    return QStringLiteral("it is a folder, not a file");
}

QString doesNotExist()
{
    return QStringLiteral("the file does not exist");
}

} // namespace reason

} // namespace tamsel
