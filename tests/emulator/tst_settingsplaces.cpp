// Where each build looks for vba-over.ini (mGBA for its config.ini), per platform, against a
// temporary home folder: the places in order, the build's own file, which file it reads given
// the file in use, and the default settings file and where Setup opens.
#include "fixtures.h"
#include "testenvironment.h"

#include "emulator/settingsplaces.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamsel;

class TestSettingsPlaces : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    PlaceEnvironment onLinux(const QString &configHome = {}, const QString &dataHome = {}) const
    {
        PlaceEnvironment environment;
        environment.platform = Platform::Linux;
        environment.home = m_home.path();
        environment.configHome = configHome;
        environment.dataHome = dataHome;
        return environment;
    }
    QString home(const QString &below) const { return m_home.path() + QLatin1Char('/') + below; }

private slots:
    void cleanup()
    {
        for (const char *folder : {".vba", ".config", ".local", "xdg", "User", "prog", "Library"})
            QDir(home(QLatin1String(folder))).removeRecursively();
    }

    // Each build's places in its order ("." for the folder it is started in), and its own
    // file, as measured; a relative XDG folder is not used, as the emulators do not.
    void placesInOrder_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("configHome"); // below the home; "" unset, "rel" relative
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QStringList>("folders"); // below the home, or absolute
        QTest::addColumn<QString>("ownFile");     // below the home; "" none
        const QStringList wx{".config/visualboyadvance-m"};
        QTest::newRow("wx 2.2") << "vbam-2.2"
                                << ""
                                << "" << wx << ".config/visualboyadvance-m/vba-over.ini";
        QTest::newRow("wx after 2.2.3") << "vbam-next"
                                        << ""
                                        << "" << wx << ".config/visualboyadvance-m/vba-over.ini";
        QTest::newRow("wx, XDG_CONFIG_HOME set")
            << "vbam-2.2"
            << "xdg"
            << "" << QStringList{"xdg/visualboyadvance-m"} << "xdg/visualboyadvance-m/vba-over.ini";
        QTest::newRow("wx, XDG_CONFIG_HOME relative")
            << "vbam-2.2"
            << "rel"
            << "" << wx << ".config/visualboyadvance-m/vba-over.ini";
        QTest::newRow("SDL") << "vbam-sdl"
                             << ""
                             << "" << QStringList{".", ".local/share/visualboyadvance-m"}
                             << ".local/share/visualboyadvance-m/vba-over.ini";
        QTest::newRow("SDL, XDG_DATA_HOME set")
            << "vbam-sdl"
            << ""
            << "xdg" << QStringList{".", "xdg/visualboyadvance-m"}
            << "xdg/visualboyadvance-m/vba-over.ini";
        QTest::newRow("1.8") << "vba-1.8"
                             << "xdg"
                             << "xdg" << QStringList{".", ".vba", "/etc"} << ".vba/vba-over.ini";
        QTest::newRow("1.8 for Windows, not run here") << "vba-1.8-windows"
                                                       << ""
                                                       << "" << QStringList() << "";
        QTest::newRow("mGBA: its config.ini's folder, no settings file")
            << "mgba"
            << ""
            << "" << QStringList{".config/mgba"} << "";
    }
    void placesInOrder()
    {
        QFETCH(QString, build);
        QFETCH(QString, configHome);
        QFETCH(QString, dataHome);
        QFETCH(QStringList, folders);
        QFETCH(QString, ownFile);
        const auto xdg = [this](const QString &set) {
            return set.isEmpty() ? QString() : set == QLatin1String("rel") ? set : home(set);
        };
        const PlaceEnvironment environment = onLinux(xdg(configHome), xdg(dataHome));
        const Build *found = findBuild(build.toStdString());
        QVERIFY(found);
        QStringList seen;
        for (const SettingsPlace &place : placesOf(*found, environment)) {
            const QString folder = placeFolder(place, environment);
            seen << (folder.isEmpty()                         ? QStringLiteral(".")
                     : folder.startsWith(m_home.path() + '/') ? folder.mid(m_home.path().size() + 1)
                                                              : folder);
            QCOMPARE(place.evidence, Evidence::Measured);
        }
        QCOMPARE(seen, folders);
        QCOMPARE(buildSettingsFile(*found, environment),
                 ownFile.isEmpty() ? QString() : QDir::toNativeSeparators(home(ownFile)));
        // macOS: where a build has no place of its own, its Linux ones.
        PlaceEnvironment mac = environment;
        mac.platform = Platform::MacOs;
        QCOMPARE(buildSettingsFile(*found, mac), buildSettingsFile(*found, environment));
    }

    // On Windows: VBA-M's places are not known (nothing here says its folder's name), 1.8 reads
    // the file beside its .exe (read from its source), mGBA's config.ini is beside its .exe
    // where a portable.ini stands there, else under %APPDATA% (neither run nor read: taken only
    // where the file is there).
    void placesOnWindows_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<bool>("appData");      // %APPDATA% set (to its usual place)
        QTest::addColumn<bool>("program");      // the emulator's program folder is known: prog
        QTest::addColumn<QStringList>("there"); // files below the root
        QTest::addColumn<QString>("ownFile");   // below the root; "" none
        QTest::addColumn<bool>("unseen");       // beside a program Tamsel has not seen
        QTest::addColumn<int>("evidence");
        QTest::addColumn<QString>("inUse"); // below the root
        QTest::addColumn<int>("state");
        using State = SettingsFileRead::State;
        const int measured = int(Evidence::Measured);
        const int fromSource = int(Evidence::ReadFromSource);
        const int notVerified = int(Evidence::NotVerified);
        const QString roaming = "User/AppData/Roaming/mGBA/config.ini";
        for (const char *build : {"vbam-2.2", "vbam-next", "vbam-sdl", "vba-1.8"})
            QTest::addRow("%s: not known", build)
                << build << true << true << QStringList{"prog/vba-over.ini"} << "" << false
                << measured << "prog/vba-over.ini" << int(State::NotKnown);
        QTest::newRow("1.8 for Windows, its program not seen")
            << "vba-1.8-windows" << true << false << QStringList() << "" << true << fromSource
            << "User/vba-over.ini" << int(State::BesideProgram);
        QTest::newRow("1.8 for Windows, beside its program")
            << "vba-1.8-windows" << true << true << QStringList() << "prog/vba-over.ini" << false
            << fromSource << "prog/vba-over.ini" << int(State::Reads);
        QTest::newRow("1.8 for Windows, another file in use")
            << "vba-1.8-windows" << true << true << QStringList{"User/vba-over.ini"}
            << "prog/vba-over.ini" << false << fromSource << "User/vba-over.ini"
            << int(State::ReadsOther);
        QTest::newRow("mGBA, no config.ini yet")
            << "mgba" << true << false << QStringList() << "" << false << measured << ""
            << int(State::ReadsNone);
        QTest::newRow("mGBA, its file under APPDATA")
            << "mgba" << true << false << QStringList{roaming} << roaming << false << notVerified
            << "" << int(State::ReadsNone);
        QTest::newRow("mGBA, APPDATA not set")
            << "mgba" << false << false << QStringList{roaming} << roaming << false << notVerified
            << "" << int(State::ReadsNone);
        QTest::newRow("mGBA, portable")
            << "mgba" << true << true
            << QStringList{"prog/portable.ini", "prog/config.ini", roaming} << "prog/config.ini"
            << false << notVerified << "" << int(State::ReadsNone);
        QTest::newRow("mGBA, no portable.ini beside its program")
            << "mgba" << true << true << QStringList{"prog/config.ini", roaming} << roaming << false
            << notVerified << "" << int(State::ReadsNone);
    }
    void placesOnWindows()
    {
        QFETCH(QString, build);
        QFETCH(bool, appData);
        QFETCH(bool, program);
        QFETCH(QStringList, there);
        QFETCH(QString, ownFile);
        QFETCH(bool, unseen);
        QFETCH(int, evidence);
        QFETCH(QString, inUse);
        QFETCH(int, state);
        for (const QString &file : there) {
            QDir().mkpath(QFileInfo(home(file)).absolutePath());
            fixtures::writeFile(home(file), "; there\n");
        }
        PlaceEnvironment windows;
        windows.platform = Platform::Windows;
        windows.home = home(QStringLiteral("User"));
        if (appData)
            windows.appData =
                QDir::toNativeSeparators(home(QStringLiteral("User/AppData/Roaming")));
        if (program)
            windows.programFolder = QDir::toNativeSeparators(home(QStringLiteral("prog")));
        const Build &found = *findBuild(build.toStdString());
        const QString expected =
            ownFile.isEmpty() ? QString() : QDir::toNativeSeparators(home(ownFile));
        const OwnFile own = ownFileOf(found, windows);
        QCOMPARE(own.path, expected);
        QCOMPARE(own.besideUnseenProgram, unseen);
        QCOMPARE(int(own.evidence), evidence);
        if (found.mgbaFirst)
            QCOMPARE(mgbaConfigFile(windows), expected);
        const SettingsFileRead read =
            settingsFileRead(found, inUse.isEmpty() ? QString() : home(inUse), windows);
        QCOMPARE(int(read.state), state);
        if (read.state == SettingsFileRead::State::Reads
            || read.state == SettingsFileRead::State::ReadsOther)
            QCOMPARE(read.reads, expected);
        QVERIFY(!read.currentFolder);
    }

    // mGBA's config.ini on the other systems: measured on Linux.
    void mgbaConfigElsewhere_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("configHome"); // below the home; "" unset, "rel" relative
        QTest::addColumn<QString>("file");       // below the home
        QTest::newRow("Linux") << int(Platform::Linux) << ""
                               << ".config/mgba/config.ini";
        QTest::newRow("Linux, XDG_CONFIG_HOME") << int(Platform::Linux) << "xdg"
                                                << "xdg/mgba/config.ini";
        QTest::newRow("Linux, a relative XDG_CONFIG_HOME does not count")
            << int(Platform::Linux) << "rel"
            << ".config/mgba/config.ini";
        QTest::newRow("macOS, once mGBA has made it")
            << int(Platform::MacOs) << "xdg"
            << "Library/Application Support/mGBA/config.ini";
    }
    void mgbaConfigElsewhere()
    {
        QFETCH(int, platform);
        QFETCH(QString, configHome);
        QFETCH(QString, file);
        PlaceEnvironment environment =
            onLinux(configHome.isEmpty() || configHome == QLatin1String("rel") ? configHome
                                                                               : home(configHome));
        environment.platform = Platform(platform);
        if (environment.platform == Platform::MacOs) {
            // A place not verified is taken only where mGBA's file is.
            QCOMPARE(mgbaConfigFile(environment), QString());
            QDir().mkpath(QFileInfo(home(file)).absolutePath());
            fixtures::writeFile(home(file), "");
        }
        QCOMPARE(mgbaConfigFile(environment), QDir::toNativeSeparators(home(file)));
    }

    // This user's: the product's environment, the tests' home folder.
    void mgbaConfigOfThisUser()
    {
        const PlaceEnvironment here = currentPlaceEnvironment();
#ifdef _WIN32
        QCOMPARE(here.platform, Platform::Windows);
        QCOMPARE(QDir::fromNativeSeparators(here.appData),
                 QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")));
#endif
        QCOMPARE(usualMgbaConfigPath(), mgbaConfigFile(here));
    }

    // The settings file in use while none is chosen, and where Setup opens, per build: the
    // build's own file; VBA-M's where a build reads none or its places are not known; none
    // beside a program Tamsel has not seen, nor where VBA-M's place is not known (Windows).
    void theDefaultPerBuild_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("program");
        QTest::addColumn<QString>("file"); // below the home; "" none
        const QString wx = ".config/visualboyadvance-m/vba-over.ini";
        const int linux = int(Platform::Linux);
        const int windows = int(Platform::Windows);
        QTest::newRow("Linux, wx") << "vbam-2.2" << linux << false << wx;
        QTest::newRow("Linux, wx after 2.2.3") << "vbam-next" << linux << false << wx;
        QTest::newRow("Linux, SDL")
            << "vbam-sdl" << linux << false << ".local/share/visualboyadvance-m/vba-over.ini";
        QTest::newRow("Linux, 1.8") << "vba-1.8" << linux << false << ".vba/vba-over.ini";
        QTest::newRow("Linux, 1.8 for Windows: VBA-M's")
            << "vba-1.8-windows" << linux << false << wx;
        QTest::newRow("Linux, mGBA: VBA-M's") << "mgba" << linux << false << wx;
        for (const char *build : {"vbam-2.2", "vbam-next", "vbam-sdl", "vba-1.8", "mgba"})
            QTest::addRow("Windows, %s: none", build) << build << windows << true << "";
        QTest::newRow("Windows, 1.8 for Windows, its program not seen")
            << "vba-1.8-windows" << windows << false << "";
        QTest::newRow("Windows, 1.8 for Windows, beside its program")
            << "vba-1.8-windows" << windows << true << "prog/vba-over.ini";
    }
    void theDefaultPerBuild()
    {
        QFETCH(QString, build);
        QFETCH(int, platform);
        QFETCH(bool, program);
        QFETCH(QString, file);
        PlaceEnvironment environment = onLinux();
        environment.platform = Platform(platform);
        if (program)
            environment.programFolder = home(QStringLiteral("prog"));
        const Build &found = *findBuild(build.toStdString());
        const QString expected = file.isEmpty() ? QString() : QDir::toNativeSeparators(home(file));
        QCOMPARE(defaultSettingsFile(found, environment), expected);
        // Setup opens at that file, else in the home folder with no name in it.
        QCOMPARE(setupStart(found, environment),
                 file.isEmpty() ? QDir::toNativeSeparators(m_home.path() + QLatin1Char('/'))
                                : expected);
    }

    // Which file the build reads, given the file in use and what is there.
    void whichFileItReads_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QStringList>("there"); // files below the home
        QTest::addColumn<QString>("inUse");     // below the home
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("reads"); // below the home; "" none
        QTest::addColumn<bool>("readsExists");
        QTest::addColumn<bool>("currentFolder");
        using State = SettingsFileRead::State;
        const QString wx = ".config/visualboyadvance-m/vba-over.ini";
        QTest::newRow("wx, its own file")
            << "vbam-2.2" << QStringList{wx} << wx << int(State::Reads) << wx << true << false;
        QTest::newRow("wx, its own file not made yet")
            << "vbam-next" << QStringList() << wx << int(State::Reads) << wx << false << false;
        QTest::newRow("wx, a file in the home folder")
            << "vbam-2.2" << QStringList{"vba-over.ini"} << "vba-over.ini" << int(State::ReadsOther)
            << wx << false << false;
        QTest::newRow("wx, the same name elsewhere")
            << "vbam-2.2" << QStringList{wx, "games/vba-over.ini"} << "games/vba-over.ini"
            << int(State::ReadsOther) << wx << true << false;
        QTest::newRow("1.8, ~/.vba")
            << "vba-1.8" << QStringList{".vba/vba-over.ini"} << ".vba/vba-over.ini"
            << int(State::Reads) << ".vba/vba-over.ini" << true << true;
        QTest::newRow("1.8, VBA-M's file")
            << "vba-1.8" << QStringList{wx} << wx << int(State::ReadsOther) << ".vba/vba-over.ini"
            << false << true;
        QTest::newRow("SDL, VBA-M's wx file")
            << "vbam-sdl" << QStringList{wx} << wx << int(State::ReadsOther)
            << ".local/share/visualboyadvance-m/vba-over.ini" << false << true;
        QTest::newRow("1.8 for Windows") << "vba-1.8-windows" << QStringList{wx} << wx
                                         << int(State::NotKnown) << "" << false << false;
        QTest::newRow("mGBA") << "mgba" << QStringList{wx} << wx << int(State::ReadsNone) << ""
                              << false << false;
    }
    void whichFileItReads()
    {
        QFETCH(QString, build);
        QFETCH(QStringList, there);
        QFETCH(QString, inUse);
        QFETCH(int, state);
        QFETCH(QString, reads);
        QFETCH(bool, readsExists);
        QFETCH(bool, currentFolder);
        for (const QString &file : there) {
            QDir().mkpath(QFileInfo(home(file)).absolutePath());
            fixtures::writeFile(home(file), "; there\n");
        }
        const SettingsFileRead read =
            settingsFileRead(*findBuild(build.toStdString()), home(inUse), onLinux());
        QCOMPARE(int(read.state), state);
        QCOMPARE(read.reads, reads.isEmpty() ? QString() : QDir::toNativeSeparators(home(reads)));
        QCOMPARE(read.readsExists, readsExists);
        QCOMPARE(read.currentFolder, currentFolder);
    }

    // The same file by another path (a link, "..") is the file it reads.
    void theSameFileByAnotherPath()
    {
        const QString own = home(QStringLiteral(".vba/vba-over.ini"));
        QDir().mkpath(QFileInfo(own).absolutePath());
        fixtures::writeFile(own, "");
        const Build &build = *findBuild("vba-1.8");
        QCOMPARE(
            settingsFileRead(build, home(QStringLiteral(".vba/../.vba/vba-over.ini")), onLinux())
                .state,
            SettingsFileRead::State::Reads);
#ifdef _WIN32
        QSKIP("a link made there is a shortcut file, which no build follows");
#endif
        const QString link = home(QStringLiteral("linked.ini"));
        QVERIFY(QFile::link(own, link));
        QCOMPARE(settingsFileRead(build, link, onLinux()).state, SettingsFileRead::State::Reads);
        QFile::remove(link);
    }

    // The first save's folder: made for its owner alone, each missing folder above it too;
    // a file where a folder should be is said so.
    void theFolderOfAFirstSave()
    {
        const QString file = home(QStringLiteral(".config/visualboyadvance-m/vba-over.ini"));
        QVERIFY(!makeFolderOf(file));
        for (const QString &folder : {home(QStringLiteral(".config")),
                                      home(QStringLiteral(".config/visualboyadvance-m"))}) {
            QVERIFY(QFileInfo(folder).isDir());
#ifndef _WIN32 // a folder there has no Unix mode: its rights come from the folder above
            QCOMPARE(QFileInfo(folder).permissions()
                         & (QFileDevice::ReadGroup | QFileDevice::WriteGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
#endif
        }
        QVERIFY(!makeFolderOf(file)); // there already: nothing to do
        fixtures::writeFile(home(QStringLiteral(".vba")), "a file");
        const std::optional<Failure> failure =
            makeFolderOf(home(QStringLiteral(".vba/vba-over.ini")));
        QVERIFY(failure);
        QVERIFY2(
            failure->message().contains(QDir::toNativeSeparators(home(QStringLiteral(".vba")))),
            qPrintable(failure->message()));
        QFile::remove(home(QStringLiteral(".vba")));
    }
};

TAMSEL_TEST_MAIN(TestSettingsPlaces)
#include "tst_settingsplaces.moc"
