#include "fixtures.h"

#include <QFile>
#include <QtTest>

namespace fixtures {

QString sharedSettingsFile()
{
    return QStringLiteral(TAMSEL_SHARED_FIXTURES "/vba-over.ini");
}

QByteArray romImage(const QByteArray &title12, const QByteArray &code4, int size)
{
    QByteArray rom(qMax(size, 176), '\xff');
    rom.replace(0xA0, 12, title12.leftJustified(12, '\0', true));
    rom.replace(0xAC, 4, code4.leftJustified(4, '\0', true));
    return rom;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace fixtures
