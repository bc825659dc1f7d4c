#include "settingsplaces.h"

#include "files/filepath.h"

#include <QDir>
#include <QFileInfo>

namespace tamsel {

namespace {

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
    const QString rest = QString::fromUtf8(below.data(), qsizetype(below.size()));
    // An absolute place has no folder before it: "//etc" would be a network path on Windows.
    if (folder.isEmpty())
        return QDir::cleanPath(rest);
    return QDir::cleanPath(folder + QLatin1Char('/') + rest);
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
#if defined(Q_OS_WIN)
    environment.platform = Platform::Windows;
#elif defined(Q_OS_MACOS)
    environment.platform = Platform::MacOs;
#endif
    environment.home = homeFolder();
    environment.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    environment.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    environment.appData = qEnvironmentVariable("APPDATA");
    return environment;
}

std::vector<SettingsPlace> placesOf(const Build &build, const PlaceEnvironment &environment)
{
    const auto on = [&build](Platform platform) {
        std::vector<SettingsPlace> places;
        for (const SettingsPlace &place : build.settingsPlaces)
            if (place.platform == platform)
                places.push_back(place);
        return places;
    };
    std::vector<SettingsPlace> places = on(environment.platform);
    if (places.empty() && environment.platform == Platform::MacOs)
        return on(Platform::Linux);
    return places;
}

QString placeFolder(const SettingsPlace &place, const PlaceEnvironment &environment)
{
    QString folder;
    switch (place.folder) {
    case SettingsPlace::Folder::Current:
        return {};
    case SettingsPlace::Folder::ConfigHome:
        folder =
            join(xdgFolder(environment.configHome, environment.home, QStringLiteral(".config")),
                 place.below);
        break;
    case SettingsPlace::Folder::DataHome:
        folder =
            join(xdgFolder(environment.dataHome, environment.home, QStringLiteral(".local/share")),
                 place.below);
        break;
    case SettingsPlace::Folder::Home:
        folder = join(environment.home, place.below);
        break;
    case SettingsPlace::Folder::Absolute:
        // As it stands: joined to an empty folder it would begin with "//", a network path on
        // Windows.
        folder =
            QDir::cleanPath(QString::fromUtf8(place.below.data(), qsizetype(place.below.size())));
        break;
    case SettingsPlace::Folder::AppData:
        // Windows always sets it; without it, its usual place in the home folder.
        folder = join(environment.appData.isEmpty()
                          ? QDir::cleanPath(environment.home + QStringLiteral("/AppData/Roaming"))
                          : QDir::cleanPath(QDir::fromNativeSeparators(environment.appData)),
                      place.below);
        break;
    case SettingsPlace::Folder::Program:
        if (environment.programFolder.isEmpty())
            return {};
        folder = join(QDir::cleanPath(QDir::fromNativeSeparators(environment.programFolder)),
                      place.below);
        break;
    }
    if (!place.onlyWith.empty()
        && !QFileInfo::exists(QDir(folder).filePath(
            QString::fromUtf8(place.onlyWith.data(), qsizetype(place.onlyWith.size())))))
        return {};
    return folder;
}

namespace {

QString fileNameOf(const Build &build)
{
    return QString::fromUtf8(build.fileName.data(), qsizetype(build.fileName.size()));
}

// A program folder Tamsel has not been shown, where the place does not hang on a file of its own.
bool unseenProgram(const SettingsPlace &place, const PlaceEnvironment &environment)
{
    return place.folder == SettingsPlace::Folder::Program && place.onlyWith.empty()
           && environment.programFolder.isEmpty();
}

} // namespace

OwnFile ownFileOf(const Build &build, const PlaceEnvironment &environment)
{
    OwnFile own;
    for (const SettingsPlace &place : placesOf(build, environment)) {
        if (unseenProgram(place, environment)) {
            own.besideUnseenProgram = true;
            own.evidence = place.evidence;
            return own;
        }
        const QString folder = placeFolder(place, environment);
        if (folder.isEmpty())
            continue;
        const QString file = QDir(folder).filePath(fileNameOf(build));
        // A place only said to be the emulator's is taken where its file is found.
        if (place.evidence == Evidence::NotVerified && !QFileInfo(file).isFile())
            continue;
        own.path = QDir::toNativeSeparators(file);
        own.evidence = place.evidence;
        return own;
    }
    return own;
}

QString buildSettingsFile(const Build &build, const PlaceEnvironment &environment)
{
    if (!build.readsSettingsFile)
        return {};
    return ownFileOf(build, environment).path;
}

QString defaultSettingsFile(const Build &build, const PlaceEnvironment &environment)
{
    for (const Build *each : {&build, &defaultBuild()}) {
        if (!each->readsSettingsFile)
            continue;
        const OwnFile own = ownFileOf(*each, environment);
        if (!own.path.isEmpty())
            return own.path;
        // Another build's file is one this build does not read.
        if (own.besideUnseenProgram)
            return {};
    }
    return {};
}

QString setupStart(const Build &build, const PlaceEnvironment &environment)
{
    const QString own = defaultSettingsFile(build, environment);
    if (!own.isEmpty())
        return own;
    // Not the folder Tamsel was started in, and no name where no build looks.
    return QDir::toNativeSeparators(QDir::cleanPath(environment.home) + QLatin1Char('/'));
}

QString mgbaConfigFile(const PlaceEnvironment &environment)
{
    for (const Build &build : builds())
        if (build.mgbaFirst)
            return ownFileOf(build, environment).path;
    return {};
}

QString usualMgbaConfigPath()
{
    return mgbaConfigFile(currentPlaceEnvironment());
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
        if (!first && unseenProgram(place, environment)) {
            read.state = SettingsFileRead::State::BesideProgram;
            read.evidence = place.evidence;
            read.currentFolder = false;
            return read;
        }
        const QString folder = placeFolder(place, environment);
        if (folder.isEmpty()) {
            if (place.folder == SettingsPlace::Folder::Current)
                read.currentFolder = true;
            continue;
        }
        const QString file = QDir(folder).filePath(fileNameOf(build));
        const bool there = QFileInfo(file).isFile();
        if (place.evidence == Evidence::NotVerified && !there)
            continue;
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
