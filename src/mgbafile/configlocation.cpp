/*
 * Works out the path of mGBA's config.ini. currentConfigPlaces gathers the folders, environment
 * variables and portable.ini check, and mgbaConfigPath turns them into a path without asking the
 * system, so the rules of one system can be tried on another. usualMgbaConfigPath chains the two
 * with no program folder, so its answer is never the portable place.
 */
#include "configlocation.h"

#include "files/filepath.h"

#include <QDir>
#include <QFileInfo>

namespace tamsel::mgba {

QString mgbaConfigPath(const ConfigPlaces &places)
{
    const auto in = [](const QString &folder, const QString &rest) {
        return QDir::cleanPath(folder + QLatin1Char('/') + rest);
    };
    switch (places.system) {
    case ConfigPlaces::System::Windows:
        // The order matters: a portable folder wins over %APPDATA%, and the home folder serves
        // when %APPDATA% is empty or unset.
        if (places.portable && !places.programFolder.isEmpty())
            return in(places.programFolder, QStringLiteral("config.ini"));
        if (!places.appData.isEmpty())
            return in(places.appData, QStringLiteral("mGBA/config.ini"));
        return in(places.home, QStringLiteral("AppData/Roaming/mGBA/config.ini"));
    case ConfigPlaces::System::MacOs:
        return in(places.home, QStringLiteral("Library/Application Support/mGBA/config.ini"));
    case ConfigPlaces::System::Unix:
        break;
    }
    if (!places.xdgConfigHome.isEmpty() && QDir::isAbsolutePath(places.xdgConfigHome))
        return in(places.xdgConfigHome, QStringLiteral("mgba/config.ini"));
    return in(places.home, QStringLiteral(".config/mgba/config.ini"));
}

ConfigPlaces currentConfigPlaces(const QString &programFolder)
{
    ConfigPlaces places;
#if defined(Q_OS_WIN)
    places.system = ConfigPlaces::System::Windows;
#elif defined(Q_OS_MACOS)
    places.system = ConfigPlaces::System::MacOs;
#endif
    places.home = homeFolder();
    places.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    places.appData = qEnvironmentVariable("APPDATA");
    places.programFolder = programFolder;
    // The test for an empty folder comes first because QDir takes an empty path as the current
    // directory, where a stray portable.ini would then count.
    places.portable =
        !programFolder.isEmpty()
        && QFileInfo::exists(QDir(programFolder).filePath(QStringLiteral("portable.ini")));
    return places;
}

QString usualMgbaConfigPath()
{
    return QDir::toNativeSeparators(mgbaConfigPath(currentConfigPlaces()));
}

} // namespace tamsel::mgba
