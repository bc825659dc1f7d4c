#include "settingsplaces.h"

#include "files/filepath.h"

#include <QDir>
#include <QFileInfo>

namespace tamsel {

namespace {

const QString settingsFileName = QStringLiteral("vba-over.ini");

// An XDG folder as set, when it is absolute; else its default below the home folder.
QString xdgFolder(const QString &set, const QString &home, const QString &fallback)
{
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::cleanPath(home + QLatin1Char('/') + fallback);
}

QString join(const QString &folder, std::string_view below)
{
    if (below.empty())
        return folder;
    return QDir::cleanPath(folder + QLatin1Char('/')
                           + QString::fromUtf8(below.data(), qsizetype(below.size())));
}

// A key that is the same for two paths of one file, whether or not the file is there; symbolic
// links are followed where it is.
QString sameFileKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + QLatin1Char('/') + info.fileName();
}

// Whether two paths name one file. The same path does without a look at the folders
// (the panel asks at every change of the controls); others are followed through links.
bool sameFile(const QString &a, const QString &b)
{
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    return sameFileKey(a) == sameFileKey(b);
}

} // namespace

PlaceEnvironment currentPlaceEnvironment()
{
    PlaceEnvironment environment;
#ifdef Q_OS_WIN
    environment.platform = Platform::Windows;
#endif
    environment.home = homeFolder();
    environment.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    environment.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    return environment;
}

std::vector<SettingsPlace> placesOf(const Build &build, const PlaceEnvironment &environment)
{
    std::vector<SettingsPlace> places;
    for (const SettingsPlace &place : build.settingsPlaces)
        if (place.platform == environment.platform)
            places.push_back(place);
    return places;
}

QString placeFolder(const SettingsPlace &place, const PlaceEnvironment &environment)
{
    switch (place.folder) {
    case SettingsPlace::Folder::Current:
        return {};
    case SettingsPlace::Folder::ConfigHome:
        return join(xdgFolder(environment.configHome, environment.home, QStringLiteral(".config")),
                    place.below);
    case SettingsPlace::Folder::DataHome:
        return join(
            xdgFolder(environment.dataHome, environment.home, QStringLiteral(".local/share")),
            place.below);
    case SettingsPlace::Folder::Home:
        return join(environment.home, place.below);
    case SettingsPlace::Folder::Absolute:
        return join(QString(), place.below);
    }
    return {};
}

QString buildSettingsFile(const Build &build, const PlaceEnvironment &environment)
{
    if (!build.readsSettingsFile)
        return {};
    for (const SettingsPlace &place : placesOf(build, environment)) {
        const QString folder = placeFolder(place, environment);
        if (!folder.isEmpty())
            return QDir::toNativeSeparators(QDir(folder).filePath(settingsFileName));
    }
    return {};
}

SettingsFileRead settingsFileRead(const Build &build, const QString &inUse,
                                  const PlaceEnvironment &environment)
{
    SettingsFileRead read;
    if (!build.readsSettingsFile) {
        read.state = SettingsFileRead::State::ReadsNone;
        return read;
    }
    // The first fixed place that holds the file; where none does, the first fixed place the
    // build looks in.
    std::optional<SettingsPlace> first;
    for (const SettingsPlace &place : placesOf(build, environment)) {
        const QString folder = placeFolder(place, environment);
        if (folder.isEmpty()) {
            read.currentFolder = true;
            continue;
        }
        const QString file = QDir(folder).filePath(settingsFileName);
        const bool there = QFileInfo(file).isFile();
        if (!first || there) {
            first = place;
            read.reads = QDir::toNativeSeparators(file);
            read.readsExists = there;
            read.evidence = place.evidence;
        }
        if (there)
            break;
    }
    if (!first) {
        read.state = SettingsFileRead::State::NotKnown;
        read.currentFolder = false;
        return read;
    }
    read.state = !inUse.isEmpty() && sameFile(inUse, read.reads)
                     ? SettingsFileRead::State::Reads
                     : SettingsFileRead::State::ReadsOther;
    return read;
}

bool isOwnSettingsFile(const QString &path, const PlaceEnvironment &environment)
{
    if (path.isEmpty())
        return false;
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const Build &build : builds()) {
        const QString own = buildSettingsFile(build, environment);
        if (!own.isEmpty() && QDir::cleanPath(QDir::fromNativeSeparators(own)) == key)
            return true;
    }
    return false;
}

std::optional<Failure> makeFolderOf(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        return std::nullopt;
    // From the first missing folder down, each made for its owner alone.
    QStringList missing;
    for (QString at = folder; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QDir(at).isRoot())
            break;
    }
    for (const QString &each : missing) {
        if (!QDir().mkdir(each,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return Failure::of(QStringLiteral("Could not make the folder for the settings file"),
                               each,
                               QFileInfo(QFileInfo(each).absolutePath()).isDir()
                                   ? QStringLiteral("the folder above it may not be written")
                                   : QStringLiteral("a file stands where a folder should be"));
    }
    if (!QFileInfo(folder).isDir())
        return Failure::of(QStringLiteral("Could not make the folder for the settings file"),
                           folder, QStringLiteral("a file stands where a folder should be"));
    return std::nullopt;
}

} // namespace tamsel
