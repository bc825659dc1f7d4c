/*
 * Keeps the user's choices between runs in a QSettings store, read and written through small typed
 * functions. Each access opens the store anew through store(), which passes its names explicitly,
 * so it works whether or not nameApplication() has run. Numbers are kept as text, and a reader
 * that finds text it cannot use gives a default or an empty result. Where no location is stored,
 * the build decides the default one, so locationOrDefault() without an argument goes through
 * readEmulator().
 */
#include "userstore.h"

#include "emulator/builds.h"
#include "emulator/settingsplaces.h"
#include "files/filepath.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <cmath>

namespace tamsel::userstore {

namespace {

const QString locationKey = QStringLiteral("location/vblocation");

// A missing key gives empty text, which does not parse, so it ends in the fallback like any bad
// text. The finite check is needed as well, because toFloat() accepts "inf" and "nan".
float readSingle(QSettings &settings, const QString &key, float fallback)
{
    bool ok = false;
    const float value = settings.value(key).toString().trimmed().toFloat(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

// Comma-separated whole numbers; empty when any is not one.
QList<int> readNumbers(const QString &key)
{
    QList<int> numbers;
    const QString text = store().value(key).toString();
    if (text.trimmed().isEmpty())
        return numbers;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        // One bad part drops the whole list: "10,20,x" and "10,,20" both give an empty list, so no
        // caller sees values shifted out of their places.
        if (!ok)
            return {};
        numbers << number;
    }
    return numbers;
}

void writeNumbers(const QString &key, const QList<int> &numbers)
{
    QStringList parts;
    for (const int number : numbers)
        parts << QString::number(number);
    store().setValue(key, parts.join(QLatin1Char(',')));
}

} // namespace

void nameApplication()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(organization));
    QCoreApplication::setApplicationName(QString::fromLatin1(application));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMSEL_VERSION));
}

QString storeName()
{
    const QString named = qEnvironmentVariable("TAMSEL_STORE_NAME");
    return named.isEmpty() ? QString::fromLatin1(organization) : named;
}

// The object is returned by value, so a call such as store().setValue() works on a temporary, and
// its destructor writes the change out at the end of the statement.
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, storeName(),
                     QString::fromLatin1(application));
}

Placement readPlacement()
{
    QSettings settings = store();
    settings.beginGroup(QStringLiteral("Settings"));
    Placement p;
    // The fallbacks match Placement's own defaults and apply one by one: a bad MainTop gives 1000
    // for the top and leaves the stored MainLeft in use.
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
    return store().value(locationKey).toString();
}

void writeLocation(const QString &path)
{
    store().setValue(locationKey, path);
}

const Build &readEmulator()
{
    const QString name = store().value(QStringLiteral("Settings/Emulator")).toString();
    const Build *build = findBuild(name.toStdString());
    return build ? *build : defaultBuild();
}

bool emulatorChosen()
{
    // readEmulator() hides a missing or unknown name behind the default build; the same lookup
    // here brings that case to light.
    const QString name = store().value(QStringLiteral("Settings/Emulator")).toString();
    return findBuild(name.toStdString()) != nullptr;
}

void writeEmulator(const Build &build)
{
    store().setValue(QStringLiteral("Settings/Emulator"),
                     QString::fromUtf8(build.shortName.data(), qsizetype(build.shortName.size())));
}

QString readMgbaConfig()
{
    return store().value(QStringLiteral("Settings/MgbaConfig")).toString();
}

void writeMgbaConfig(const QString &path)
{
    store().setValue(QStringLiteral("Settings/MgbaConfig"), path);
}

bool readSaveForMgba(bool whenNotStored)
{
    const QVariant stored = store().value(QStringLiteral("Settings/SaveForMgba"));
    // Only a missing key takes whenNotStored. Stored text other than "1" means off, so "true"
    // reads as false.
    if (!stored.isValid())
        return whenNotStored;
    return stored.toString().trimmed() == "1";
}

QString mgbaConfigOrDefault(const Build &build)
{
    const QString stored = readMgbaConfig();
    // A stored path wins for any build; with none, a build without mgbaFirst gets the empty text
    // back.
    if (!stored.isEmpty() || !build.mgbaFirst)
        return stored;
    return usualMgbaConfigPath();
}

void writeSaveForMgba(bool on)
{
    store().setValue(QStringLiteral("Settings/SaveForMgba"),
                     on ? QStringLiteral("1") : QStringLiteral("0"));
}

QList<int> readCheckPlacement()
{
    const QList<int> placement = readNumbers(QStringLiteral("Check/Placement"));
    return placement.size() == 4 ? placement : QList<int>();
}

void writeCheckPlacement(const QList<int> &placement)
{
    writeNumbers(QStringLiteral("Check/Placement"), placement);
}

QList<int> readCheckColumns()
{
    return readNumbers(QStringLiteral("Check/Columns"));
}

void writeCheckColumns(const QList<int> &widths)
{
    writeNumbers(QStringLiteral("Check/Columns"), widths);
}

QString locationOrDefault()
{
    return locationOrDefault(readEmulator());
}

QString locationOrDefault(const Build &build)
{
    const QString stored = readLocation();
    return stored.isEmpty() ? defaultSettingsFile(build) : stored;
}

QString defaultSettingsFile(const Build &build)
{
    return tamsel::defaultSettingsFile(build, currentPlaceEnvironment());
}

QString setupStart(const Build &build)
{
    return tamsel::setupStart(build, currentPlaceEnvironment());
}

QString defaultSettingsFile()
{
    return defaultSettingsFile(readEmulator());
}

QString formatSingle(float value)
{
    // 6500 becomes "6500". The bound keeps infinities and values too large for qint64 away from
    // the cast; 10000000 goes to the last line and becomes "1e+07".
    if (value == std::trunc(value) && std::fabs(value) < 1e7f)
        return QString::number(qint64(value));
    // Seven significant digits hide the noise of widening to double: 0.1f gives "0.1", not
    // "0.1000000015".
    return QString::number(double(value), 'g', 7);
}

} // namespace tamsel::userstore
