// Where each build looks for vba-over.ini, per platform, against a temporary home folder: the
// places in order, the build's own file, and which file it reads given the file in use.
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
        for (const char *folder : {".vba", ".config", ".local", "xdg"})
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
        QTest::newRow("mGBA reads none") << "mgba"
                                         << ""
                                         << "" << QStringList() << "";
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
        // No build has places on Windows yet: there, where each reads is not known.
        PlaceEnvironment windows = environment;
        windows.platform = Platform::Windows;
        QVERIFY(placesOf(*found, windows).empty());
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
