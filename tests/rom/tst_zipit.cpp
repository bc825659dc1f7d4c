// The zipit library as the program loads it: ExtractFile on archives made here with libzip
// and by other tools, its refusals, and the loader's search.
#include "fixtures.h"
#include "testenvironment.h"

#include "files/filepath.h"
#include "rom/archive.h"
#include "rom/header.h"
#include "rom/zipitlibrary.h"
#include "zipit.h"

#include <QApplication>
#include <QDirIterator>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <functional>

using namespace tamsel;
using fixtures::ZipEntry;

// QTest columns and QFETCH carry the list as a Qt metatype. The macro specialises a Qt template,
// so it must stand at global scope, before the first addColumn that uses the type.
Q_DECLARE_METATYPE(QList<fixtures::ZipEntry>)

namespace {

// 33,554,432 bytes, counted on the unpacked entry and not on the archive. capsEntrySize() expects
// this size to pass and one byte more to be refused.
constexpr int maxEntrySize = 32 * 1024 * 1024;

// Damages an archive of one stored entry, whose data starts at `data`, or the name asked for.
using Damage = std::function<void(QByteArray &archive, qsizetype data, QByteArray &name)>;

} // namespace

// Damage is an alias, so what gets registered is the std::function type itself. The macro has to
// come after the unnamed namespace closes.
Q_DECLARE_METATYPE(Damage)

class TestZipit : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_archive;
    // refuses() lists m_work as a whole, so the level above this folder counts too: a file that
    // escaped through ".." would show up there.
    QString m_folder; // where entries go, inside m_work
    // Loaded once in initTestCase() and shared by the tests after it; loaderSearchesInOrder()
    // builds its own instances instead.
    ZipitLibrary m_zipit;
    // The library gets this buffer itself, not a temporary, so a test can compare it afterwards
    // and see whether the call wrote into the path.
    QByteArray m_pathAfter; // the archive path's buffer after the last call

    // name goes in and out: the library may replace it with the stored name, so callers pass a
    // copy when they still need what they asked for. The folder is handed over with a trailing
    // slash. By default folders are kept, case matters and existing files are replaced.
    short extract(const QString &archive, QByteArray &name, const QString &folder,
                  short junkPaths = 0, short ignoreCase = 0, short overwrite = 1)
    {
        m_pathAfter = QFile::encodeName(archive);
        return short(
            m_zipit.extractFile(m_pathAfter, name, QFile::encodeName(folder + QLatin1Char('/')),
                                ExtractSwitches{junkPaths != 0, ignoreCase != 0, overwrite != 0}));
    }

private slots:
    // When this fails QTest runs none of the test functions, so they can use m_zipit without
    // checking that it loaded.
    void initTestCase() { QVERIFY2(m_zipit.load(), qPrintable(m_zipit.errorString())); }

    // QTest calls this before each test function and again before each data row, so a row starts
    // with an empty folder and no archive. The "missing archive" row of refuses() depends on that.
    void init()
    {
        QVERIFY(m_work.isValid());
        m_archive = m_work.filePath(QStringLiteral("test.zip"));
        m_folder = m_work.filePath(QStringLiteral("out"));
        QDir(m_folder).removeRecursively();
        QFile::remove(m_archive);
        QVERIFY(QDir().mkpath(m_folder));
    }

    void loadsFromTheProgramsFolderFirst()
    {
        // absolutePath() of the library file is the folder holding it, while absoluteFilePath() of
        // the program's folder is that folder itself, so both sides name a directory.
        QCOMPARE(QFileInfo(m_zipit.fileName()).absolutePath(),
                 QFileInfo(QCoreApplication::applicationDirPath()).absoluteFilePath());
    }

    void extractsEntry_data()
    {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QByteArray>("name");

        // The third field of a ZipEntry chooses between storing (false) and deflating (true); the
        // two first rows pin it down so that both ways of reading an entry are covered.
        const QByteArray game = fixtures::romImage("GAME", "AGME");
        QTest::newRow("stored") << QList<ZipEntry>{{"game.gba", game, false}}
                                << QByteArray("game.gba");
        QTest::newRow("deflated") << QList<ZipEntry>{{"game.gba", game, true}}
                                  << QByteArray("game.gba");
        QTest::newRow("capitals") << QList<ZipEntry>{{"GAME.GBA", game}} << QByteArray("GAME.GBA");
        QTest::newRow("in a folder")
            << QList<ZipEntry>{{"roms/game.gba", game}} << QByteArray("roms/game.gba");
        // Counterpart to the ".." rows of refuses(): two dots matter as a whole path component,
        // not as part of a longer name.
        QTest::newRow("two dots inside a name")
            << QList<ZipEntry>{{"a..b.gba", game}} << QByteArray("a..b.gba");
        // The wanted entry comes second, so taking the first one would write "text" instead of the
        // ROM.
        QTest::newRow("found by name, not by place")
            << QList<ZipEntry>{{"readme.txt", "text"}, {"game.gba", game}}
            << QByteArray("game.gba");
        // The UTF-8 bytes of "été.gba". A hex escape runs on through hex digits, so it matters
        // that "t" and "." follow here and end it.
        QTest::newRow("bytes above 127 in the name")
            << QList<ZipEntry>{{"\xc3\xa9t\xc3\xa9.gba", game}}
            << QByteArray("\xc3\xa9t\xc3\xa9.gba");
        // Zero bytes of data must still produce a file, which the folder listing shows; comparing
        // the data alone could not tell an empty file from a missing one.
        QTest::newRow("empty entry")
            << QList<ZipEntry>{{"empty.gba", QByteArray()}} << QByteArray("empty.gba");
    }
    void extractsEntry()
    {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QByteArray, name);
        QVERIFY(fixtures::writeZip(m_archive, entries));
        const QByteArray data = fixtures::entryData(entries, name);

        // A copy, because the call may write to it. Comparing it with name afterwards shows that
        // an exact match hands back the same bytes.
        QByteArray buffer = name;
        QCOMPARE(extract(m_archive, buffer, m_folder), short(ZIPIT_OK));
        QCOMPARE(buffer, name);
        QCOMPARE(m_pathAfter, QFile::encodeName(m_archive));
        // Only the entry, nothing left beside it.
        // Written under the name's bytes as file names read them (UTF-8 on Windows).
        const QString file = tamsel::decodeFileName(name);
        // The listing includes folders, ahead of what they hold: "roms/game.gba" gives "roms" and
        // then "roms/game.gba".
        QStringList expected{file};
        if (file.contains(QLatin1Char('/')))
            expected.prepend(file.section(QLatin1Char('/'), 0, 0));
        QCOMPARE(fixtures::contents(m_folder), expected);
        QCOMPARE(fixtures::readFile(m_folder + QLatin1Char('/') + file), data);
    }

    // Old archives store names in CP437 without saying so; the name read at offset 30 is
    // those bytes, so the entry must be found by them and not by a UTF-8 rendering.
    void findsNamesByTheirStoredBytes()
    {
        // 0x82 cannot begin a UTF-8 sequence, so decoding this name and encoding it again would
        // not give the same bytes back.
        const QByteArray name("\x82t\x82.gba"); // "été.gba" in CP437
        QVERIFY(fixtures::writeZip(m_archive, {{name, fixtures::romImage("GAME", "AGME")}}));
        QByteArray buffer = name;
        QCOMPARE(extract(m_archive, buffer, m_folder), short(ZIPIT_OK));
        QCOMPARE(buffer, name);
        // Qt cannot name a file whose name is not UTF-8, so look with the raw bytes.
#ifdef _WIN32
        // There the bytes are read as UTF-8, each invalid byte a replacement character.
        const std::filesystem::path written = std::filesystem::path(tamsel::wideFileName(m_folder))
                                              / tamsel::wideFileName(name.constData());
#else
        const std::filesystem::path written =
            std::filesystem::path(QFile::encodeName(m_folder).toStdString()) / name.toStdString();
#endif
        QVERIFY(std::filesystem::is_regular_file(written));
        QCOMPARE(std::filesystem::file_size(written),
                 std::uintmax_t(fixtures::romImage("GAME", "AGME").size()));
        // Removed by the same raw path that found it, since the cleanup in init() goes through Qt.
        std::filesystem::remove(written);
    }

    // Archives that libzip did not write; see data/make-archives.sh.
    void extractsArchivesOfOtherTools_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("code");
        // The titles hold NUL bytes, so their length is given: 8 letters and 4 NULs make 12.
        // Without it QByteArray would stop at the first NUL.
        QTest::newRow("zip tool") << QFINDTESTDATA("data/zip-tool.zip") << QByteArray("ZIPTOOL.GBA")
                                  << QByteArray("ZIP TOOL\0\0\0\0", 12) << QByteArray("AZTE");
        QTest::newRow("python zipfile")
            << QFINDTESTDATA("data/python-zipfile.zip") << QByteArray("roms/Python.gba")
            << QByteArray("PYTHON ZIP\0\0", 12) << QByteArray("APYE");
    }
    void extractsArchivesOfOtherTools()
    {
        QFETCH(QString, archive);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, code);
        // QFINDTESTDATA gives an empty path when it finds no such file; stopping here tells a
        // missing test file from a failing library.
        QVERIFY(!archive.isEmpty());
        // The name the program reads at offset 30 is the one the library is asked for.
        const QByteArray bytes = fixtures::readFile(archive).mid(entryNameOffset);
        // The view points into bytes, which therefore has to be a named variable that outlives the
        // call.
        const std::optional<std::string> found =
            findEntryName(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QVERIFY(found);
        QCOMPARE(QByteArray::fromStdString(*found), name);

        QByteArray buffer = name;
        QCOMPARE(extract(archive, buffer, m_folder), short(ZIPIT_OK));
        // Reading the title and code back from the extracted file checks the unpacked data without
        // keeping a second copy of the ROM.
        const RomReadResult read = readRomIdentity(m_folder + QLatin1Char('/') + name);
        QVERIFY2(read.identity, qPrintable(read.failure ? read.failure->message() : QString()));
        QCOMPARE(QByteArray::fromStdString(read.identity->title), title);
        QCOMPARE(QByteArray::fromStdString(read.identity->code), code);
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("archive"); // written as the archive unless empty
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("result");

        QTest::newRow("missing archive")
            << QByteArray() << QByteArray("game.gba") << int(ZIPIT_NOT_AN_ARCHIVE);
        // 30 filler bytes put "game.gba" at offset 30, where the program looks for the first
        // entry's name. A name could be read from this file, yet the library must still refuse it.
        QTest::newRow("not an archive") << QByteArray(30, 'x') + "game.gba" + QByteArray(400, 'y')
                                        << QByteArray("game.gba") << int(ZIPIT_NOT_AN_ARCHIVE);
        // "PK" is no archive either, but the expected result is the one for a bad argument: the
        // name has to be checked before the archive is opened.
        QTest::newRow("empty name") << QByteArray("PK") << QByteArray() << int(ZIPIT_BAD_ARGUMENT);
        // The paths cover a leading slash or backslash, a drive letter, and ".." at the start or
        // in the middle with either separator. Each path also serves as its row's name.
        for (const char *unsafe :
             {"/a.gba", "\\a.gba", "c:a.gba", "../a.gba", "a/../b.gba", "a\\..\\b.gba"})
            QTest::newRow(unsafe) << QByteArray() << QByteArray(unsafe) << int(ZIPIT_UNSAFE_NAME);
    }
    void refuses()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QByteArray, name);
        QFETCH(int, result);
        if (!archive.isEmpty())
            fixtures::writeFile(m_archive, archive);
        else if (result == ZIPIT_UNSAFE_NAME)
            // The archive holds the entry, so only the name check stands in the way.
            QVERIFY(fixtures::writeZip(m_archive, {{name, fixtures::romImage("EVIL", "AEVL")}}));
        QByteArray buffer = name;
        QCOMPARE(int(extract(m_archive, buffer, m_folder)), result);
        // Nothing in the folder, nor beside it, where "../a.gba" would go.
        QStringList expected{QStringLiteral("out")};
        if (QFile::exists(m_archive))
            expected << QStringLiteral("test.zip");
        QCOMPARE(fixtures::contents(m_work.path()), expected);
    }

    void refusesDamagedArchives_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("result");
        // A ZIP's central directory is at its end, so cutting 100 bytes into the data loses it.
        // The file then no longer opens as an archive, which is why the result is not
        // ZIPIT_DAMAGED.
        QTest::newRow("cut short") << Damage([](QByteArray &archive, qsizetype data, QByteArray &) {
            archive.truncate(data + 100);
        }) << int(ZIPIT_NOT_AN_ARCHIVE);
        // Flipping one bit, for example 'G' (0x47) to 'g' (0x67), leaves sizes and headers intact,
        // so only the entry's checksum can reveal the change.
        QTest::newRow("entry data changed")
            << Damage([](QByteArray &archive, qsizetype data, QByteArray &) {
                   // A stored entry: the title.
                   archive[data + 0xA0] = char(archive[data + 0xA0] ^ 0x20);
               })
            << int(ZIPIT_DAMAGED);
        QTest::newRow("no entry of that name")
            << Damage([](QByteArray &, qsizetype, QByteArray &name) { name = "other.gba"; })
            << int(ZIPIT_NO_SUCH_ENTRY);
    }
    void refusesDamagedArchives()
    {
        QFETCH(Damage, damage);
        QFETCH(int, result);
        // Stored, not deflated, so that an offset into the ROM is the same offset from data in the
        // archive.
        QVERIFY(fixtures::writeZip(m_archive,
                                   {{"game.gba", fixtures::romImage("GAME", "AGME"), false}}));
        QByteArray bytes = fixtures::readFile(m_archive);
        const qsizetype data = fixtures::firstEntryDataOffset(bytes);
        QByteArray name("game.gba");
        // Runs between reading and rewriting the archive, and before name is used, so a row can
        // alter either one.
        damage(bytes, data, name);
        fixtures::writeFile(m_archive, bytes);
        QCOMPARE(int(extract(m_archive, name, m_folder)), result);
        // A bad checksum is known only after the data has been read, so this also demands that no
        // partial file stays behind.
        QCOMPARE(fixtures::contents(m_folder), QStringList());
    }

    void capsEntrySize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        QTest::newRow("32 MiB") << maxEntrySize << int(ZIPIT_OK);
        QTest::newRow("one byte more") << maxEntrySize + 1 << int(ZIPIT_TOO_LARGE);
    }
    void capsEntrySize()
    {
        QFETCH(int, size);
        QFETCH(int, result);
        // Zeros deflate to a small archive.
        QVERIFY(fixtures::writeZip(m_archive, {{"big.gba", QByteArray(size, '\0'), true}}));
        // Keeps the archive itself far below the cap, so a refusal can come only from the unpacked
        // size.
        QVERIFY(QFileInfo(m_archive).size() < 1024 * 1024);
        QByteArray name("big.gba");
        QCOMPARE(int(extract(m_archive, name, m_folder)), result);
        if (result == ZIPIT_OK) {
            QCOMPARE(fixtures::contents(m_folder), QStringList{"big.gba"});
            QCOMPARE(QFileInfo(m_folder + QStringLiteral("/big.gba")).size(), qint64(size));
        } else {
            QCOMPARE(fixtures::contents(m_folder), QStringList());
        }
    }

    // A folder where a file or folder should go fails for root too.
    void reportsWhatCannotBeWritten_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("blocker"); // a file made in the extraction folder
        QTest::addColumn<bool>("folderIsFile");
        QTest::newRow("folder is a file") << QByteArray("game.gba") << QString() << true;
        QTest::newRow("file where the entry's folder goes")
            << QByteArray("roms/game.gba") << QStringLiteral("roms") << false;
        // The file inside makes "game.gba" a folder that is not empty, so it cannot give way to
        // the entry even though extract() asks for overwriting.
        QTest::newRow("folder where the file goes")
            << QByteArray("game.gba") << QStringLiteral("game.gba/inside") << false;
    }
    void reportsWhatCannotBeWritten()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, blocker);
        QFETCH(bool, folderIsFile);
        QVERIFY(fixtures::writeZip(m_archive, {{name, fixtures::romImage("GAME", "AGME")}}));
        QString folder = m_folder;
        if (folderIsFile) {
            folder = m_work.filePath(QStringLiteral("plain-file"));
            fixtures::writeFile(folder, "x");
        } else {
            // For "roms" this is the extraction folder, which exists already; for
            // "game.gba/inside" it creates the folder "game.gba".
            QVERIFY(QDir().mkpath(QFileInfo(m_folder + QLatin1Char('/') + blocker).absolutePath()));
            fixtures::writeFile(m_folder + QLatin1Char('/') + blocker, "x");
        }
        // Taken after the blocker is in place, so the comparison below catches both a leftover and
        // a lost blocker.
        const QStringList before = fixtures::contents(m_work.path());
        QCOMPARE(int(extract(m_archive, name, folder)), int(ZIPIT_CANNOT_WRITE));
        QCOMPARE(fixtures::contents(m_work.path()), before);
        // init() clears the extraction folder and the archive but not this file, which would
        // otherwise show in later listings of m_work.
        if (folderIsFile)
            QFile::remove(folder);
    }

    void honoursItsThreeSwitches()
    {
        QVERIFY(
            fixtures::writeZip(m_archive, {{"roms/GAME.GBA", fixtures::romImage("GAME", "AGME")}}));

        // ignoreCase finds the entry and hands back its stored name.
        QByteArray name("ROMS/game.gba");
        QCOMPARE(extract(m_archive, name, m_folder, 0, 1), short(ZIPIT_OK));
        QCOMPARE(name, QByteArray("roms/GAME.GBA"));
        // The call before replaced name with the stored spelling; without this reset the lookup
        // would match exactly and prove nothing about case.
        name = "ROMS/game.gba";
        QCOMPARE(extract(m_archive, name, m_folder, 0, 0), short(ZIPIT_NO_SUCH_ENTRY));

        // overwrite 0 keeps a file that is there; 1 replaces it.
        fixtures::writeFile(m_folder + QStringLiteral("/roms/GAME.GBA"), "older");
        // The "older" file could be placed because the first extraction had already made the
        // "roms" folder.
        name = "roms/GAME.GBA";
        QCOMPARE(extract(m_archive, name, m_folder, 0, 0, 0), short(ZIPIT_EXISTS));
        QCOMPARE(fixtures::readFile(m_folder + QStringLiteral("/roms/GAME.GBA")),
                 QByteArray("older"));
        QCOMPARE(extract(m_archive, name, m_folder, 0, 0, 1), short(ZIPIT_OK));
        QCOMPARE(fixtures::readFile(m_folder + QStringLiteral("/roms/GAME.GBA")),
                 fixtures::romImage("GAME", "AGME"));

        // junkPaths drops the entry's folders.
        QDir(m_folder).removeRecursively();
        // Starting from an empty folder lets the listing below prove that "roms" was not created
        // again.
        QVERIFY(QDir().mkpath(m_folder));
        QCOMPARE(extract(m_archive, name, m_folder, 1), short(ZIPIT_OK));
        QCOMPARE(fixtures::contents(m_folder), QStringList{"GAME.GBA"});
    }

    void loaderSearchesInOrder()
    {
        const QString missing = m_work.filePath(QStringLiteral("nowhere/zipit"));
#ifdef _WIN32
        // Qt's DLLs stand beside the program there.
        const QString withoutExtractFile =
            QCoreApplication::applicationDirPath() + QStringLiteral("/Qt6Core");
#else
        const QString withoutExtractFile =
            QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/Qt6Core");
#endif
        // Like the other candidates, the path has no file suffix.
        const QString real = QCoreApplication::applicationDirPath() + QStringLiteral("/zipit");

        ZipitLibrary absent({missing});
        QVERIFY(!absent.load());
        QVERIFY2(absent.errorString().contains(QDir::toNativeSeparators(missing)),
                 qPrintable(absent.errorString()));

        // Qt6Core is a real library that lacks the function, so this reaches the step after
        // loading, where the symbol is looked up.
        ZipitLibrary wrong({missing, withoutExtractFile});
        QVERIFY(!wrong.load());
        QVERIFY2(wrong.errorString().contains(QStringLiteral("has no ExtractFile")),
                 qPrintable(wrong.errorString()));

        // Neither a missing file nor a library without the function may end the search. The folder
        // of the loaded file shows that the third candidate was the one taken.
        ZipitLibrary later({missing, withoutExtractFile, real});
        QVERIFY2(later.load(), qPrintable(later.errorString()));
        QCOMPARE(QFileInfo(later.fileName()).absolutePath(),
                 QFileInfo(QCoreApplication::applicationDirPath()).absoluteFilePath());
    }
};

// The Q_OBJECT class is defined in this source file, so moc's output has to be included after it.
TAMSEL_TEST_MAIN(TestZipit)
#include "tst_zipit.moc"
