#include "failure.h"

#include <QDir>
#include <QFileInfo>

namespace tamsel {

Failure Failure::of(const QString &what, const QString &path, const QString &reason, int number)
{
    Failure failure;
    failure.what = what;
    failure.path = path;
    failure.reason = reason;
    failure.number = number;
    return failure;
}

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
