#include "userstore.h"

#include <QDir>
#include <QSettings>

#include <cmath>

namespace tamsel::userstore {

namespace {

QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tamsel"),
                     QStringLiteral("Tamsel"));
}

float readSingle(QSettings &settings, const QString &key, float fallback)
{
    bool ok = false;
    const float value = settings.value(key).toString().trimmed().toFloat(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

} // namespace

Placement readPlacement()
{
    QSettings settings = store();
    settings.beginGroup(QStringLiteral("Settings"));
    Placement p;
    p.left = readSingle(settings, QStringLiteral("MainLeft"), 1000);
    p.top = readSingle(settings, QStringLiteral("MainTop"), 1000);
    p.width = readSingle(settings, QStringLiteral("MainWidth"), 6500);
    p.height = readSingle(settings, QStringLiteral("MainHeight"), 6500);
    return p;
}

void writePlacement(const Placement &placement)
{
    QSettings settings = store();
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("MainLeft"), formatSingle(placement.left));
    settings.setValue(QStringLiteral("MainTop"), formatSingle(placement.top));
    settings.setValue(QStringLiteral("MainWidth"), formatSingle(placement.width));
    settings.setValue(QStringLiteral("MainHeight"), formatSingle(placement.height));
}

QString readLocation()
{
    QSettings settings = store();
    return settings.value(QStringLiteral("location/vblocation")).toString();
}

void writeLocation(const QString &path)
{
    QSettings settings = store();
    settings.setValue(QStringLiteral("location/vblocation"), path);
}

QString locationOrDefault()
{
    QSettings settings = store();
    const QString stored = settings.value(QStringLiteral("location/vblocation")).toString();
    return stored.isEmpty() ? defaultSettingsFile() : stored;
}

QString defaultSettingsFile()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\vba-over.ini");
#else
    return QDir::home().filePath(QStringLiteral("vba-over.ini"));
#endif
}

QString formatSingle(float value)
{
    if (value == std::trunc(value) && std::fabs(value) < 1e7f)
        return QString::number(qint64(value));
    return QString::number(double(value), 'g', 7);
}

} // namespace tamsel::userstore
