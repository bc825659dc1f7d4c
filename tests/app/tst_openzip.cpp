// File > Open of a ZIP archive, through the real main window: the ROM inside is identified
// and looked up, and nothing of the archive outlives the command.
#include "fixtures.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include "frmmain.h"
#include "game/messages.h"
#include "rom/zipitlibrary.h"
#include "userstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace tamsel;
using fixtures::ZipEntry;

namespace {

// The limit itself is 32 * 1024 * 1024 = 33554432 bytes; the oversize row builds an entry of one
// byte more, the smallest that has to be refused.
constexpr int maxEntrySize = 32 * 1024 * 1024;

// Makes the file a row opens as an archive; false when that fails.
using MakeArchive = std::function<bool(const QString &path)>;

// Every section shows as the clock on, 128K and Flash; the previous game's differs.
const QByteArray settingsText = "[AZIP]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n"
                                "[AZTE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n"
                                "[APYE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n"
                                "[APRV]\r\nRTCenabled=0\r\nflashSize=65536\r\nsavetype=2\r\n";
// What the [AZIP], [AZTE] and [APYE] sections must come out as on the window.
const GameSettings inSection{true, FlashSize::K128, SaveType::Flash};
// What [APRV] must come out as. It differs from inSection in all three values, so a failed open
// that changed even one control would show up in the comparison.
const GameSettings previousSettings{false, FlashSize::K64, SaveType::Sram};

// Gives the text a fixed-length header field shows: a short value is filled up with zero bytes and
// a long one is cut. With length 12, "LATER" becomes its five letters followed by seven zero
// characters.
QString caption(const QByteArray &field, int length)
{
    return QString::fromLatin1(field.leftJustified(length, '\0', true));
}

// Messages are expected to name files with the platform's own separators, whereas the record of
// the chosen file is compared with the path exactly as it was given.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Lets a test look around while a message is up, that is, in the middle of a command.
class WatchingUserInterface : public ScriptedUserInterface {
public:
    // Runs inside showMessage, so it sees the disk as it is before the command that raised the
    // message can go on.
    std::function<void()> whileShowing;
    void showMessage(const QString &text) override
    {
        // Calling an empty std::function throws, and most tests here set no callback.
        if (whileShowing)
            whileShowing();
        // The base class still gets the message, since the tests read the list of messages
        // afterwards.
        ScriptedUserInterface::showMessage(text);
    }
};

// What a failed command must leave as it was.
struct Shown {
    // The path of the chosen file is left out on purpose: a failed open is expected to record the
    // new path while everything held here stays the same.
    QString title, code;
    GameSettings settings;
    bool found;
    int sectline;
    // Compares member by member, so a field added to this struct is checked by the failure tests
    // without further work, provided shown() fills it.
    bool operator==(const Shown &) const = default;
};

Shown shown(const frmMain &window)
{
    // The values are matched to the members by position. Title and code are both strings, so
    // swapping them would still compile.
    return {fixtures::caption(window, "Label1"), fixtures::caption(window, "Label2"),
            fixtures::shownSettings(window), fixtures::record(window).hasSection,
            fixtures::record(window).sectionLine};
}

} // namespace

// Lets QTest::addColumn and QFETCH carry these types. The macro specializes a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<fixtures::ZipEntry>)
Q_DECLARE_METATYPE(MakeArchive)

class TestOpenZip : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work; // made afresh for each test
    QString m_tmp; // the temporary folder during each test: the extraction must stay in here
    QString m_ini;
    QString m_previous;
    // The temporary folder is redirected to m_tmp once this object is made. It has to go before
    // m_work, which owns the folder it points at.
    std::unique_ptr<fixtures::TemporaryFolderAt> m_tmpAt;
    std::unique_ptr<WatchingUserInterface> m_ui;
    // Built on a reference to *m_ui, so it must be destroyed before m_ui. The declaration order
    // gives the same result if the members are destroyed without cleanup().
    std::unique_ptr<frmMain> m_window;

    QString path(const QString &name) const { return m_work->filePath(name); }

    // The answer is queued first because the file dialog asks for it in the middle of the command.
    // The callers check results straight afterwards, without waiting, so the whole open has to
    // finish within the trigger.
    void open(const QString &file)
    {
        m_ui->answer(file);
        fixtures::trigger(*m_window, "mnuFileOpen");
    }

    // Opens an ordinary ROM image, so a failure after it has something to leave alone.
    void openPrevious()
    {
        open(m_previous);
        QCOMPARE(fixtures::caption(*m_window, "Label2"), QStringLiteral("APRV"));
        QCOMPARE(fixtures::shownSettings(*m_window), previousSettings);
        QVERIFY(fixtures::record(*m_window).hasSection);
        // Later checks count the messages of the next command alone.
        m_ui->messages.clear();
    }

    // The work folder holds only what the test put there, and the temporary folder nothing.
    void checkNothingLeft(const QStringList &made)
    {
        // An extraction folder left behind would appear here, even an empty one.
        QCOMPARE(fixtures::contents(m_tmp), QStringList());
        QStringList expected = made;
        expected << QStringLiteral("tmp") << QStringLiteral("vba-over.ini")
                 << QStringLiteral("previous.gba");
        // The folder listing comes back sorted, so the expected names must be too. The sort is
        // case-sensitive: for GAME.ZIP the list is GAME.ZIP, previous.gba, tmp, vba-over.ini.
        expected.sort();
        QCOMPARE(fixtures::contents(m_work->path()), expected);
    }

private slots:
    // Qt Test calls this before every row of a data-driven test, not just once per function, so
    // each row gets its own folder, settings store and window.
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_tmp = path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_tmp));
        m_tmpAt = std::make_unique<fixtures::TemporaryFolderAt>(m_tmp);
        // Proves the redirection took effect. Without it an extraction could go to the system's
        // temporary folder, and the check that m_tmp is empty would pass without meaning anything.
        QCOMPARE(QDir::tempPath(), QFileInfo(m_tmp).absoluteFilePath());

        m_ini = path(QStringLiteral("vba-over.ini"));
        fixtures::writeFile(m_ini, settingsText);
        m_previous = path(QStringLiteral("previous.gba"));
        fixtures::writeRom(m_previous, "PREVIOUS", "APRV");
        TestEnvironment::instance().clearStore();
        // Written after the store is cleared, which would otherwise wipe it, and before the window
        // is made, so that the window starts with a known settings file and has nothing to report.
        userstore::writeLocation(m_ini);

        m_ui = std::make_unique<WatchingUserInterface>();
        m_window = std::make_unique<frmMain>(*m_ui);
        QCOMPARE(m_ui->messages, QStringList());
        // A fresh window shows default settings, so whatever a test sees later was put there by
        // the game it opened.
        QCOMPARE(fixtures::shownSettings(*m_window), GameSettings{});
    }

    void cleanup()
    {
        // The order matters: the window refers to the user interface, and the temporary folder has
        // to be pointed elsewhere before the work folder that contains it is deleted.
        m_window.reset();
        m_ui.reset();
        m_tmpAt.reset();
        m_work.reset();
    }

    void opensRomInsideArchive_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QList<ZipEntry>>("entries"); // empty: copy `fixture` instead
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("code");

        const QList<ZipEntry> none;
        // The row's name doubles as the ROM title, and the expected title is its first 12
        // characters: "entry in a folder" must show as "entry in a f", while ".ZIP" is padded
        // later by caption().
        auto row = [](const char *name, const QString &file, const QList<ZipEntry> &entries) {
            QTest::newRow(name) << file << entries << QString() << QByteArray(name).left(12)
                                << QByteArray("AZIP");
        };
        row("stored", "game.zip", {{"game.gba", fixtures::romImage("stored", "AZIP"), false}});
        row("deflated", "game.zip", {{"game.gba", fixtures::romImage("deflated", "AZIP"), true}});
        row(".ZIP", "GAME.ZIP", {{"game.gba", fixtures::romImage(".ZIP", "AZIP")}});
        row(".Zip", "Game.Zip", {{"game.gba", fixtures::romImage(".Zip", "AZIP")}});
        row("entry in capitals", "game.zip",
            {{"GAME.GBA", fixtures::romImage("entry in capitals", "AZIP")}});
        row("entry in a folder", "game.zip",
            {{"roms/game.gba", fixtures::romImage("entry in a folder", "AZIP")}});
        // Two dots within a name are ordinary characters. Only ".." as a whole path component is
        // refused, as in the rows of refusesUnsafeEntryNames.
        row("two dots inside", "game.zip",
            {{"a..b.gba", fixtures::romImage("two dots inside", "AZIP")}});
        // The first name is cut after ".gba": the entry of that shorter name is the one read.
        row("name goes on", "game.zip",
            {{"game.gba.txt", "not this one"},
             {"game.gba", fixtures::romImage("name goes on", "AZIP")}});
        // QFINDTESTDATA gives an empty string when the file is not found; the test checks for that
        // before it copies, so a missing fixture fails clearly.
        QTest::newRow("zip tool") << "zip-tool.zip" << none
                                  << QFINDTESTDATA("../rom/data/zip-tool.zip")
                                  << QByteArray("ZIP TOOL") << QByteArray("AZTE");
        QTest::newRow("python zipfile")
            << "python-zipfile.zip" << none << QFINDTESTDATA("../rom/data/python-zipfile.zip")
            << QByteArray("PYTHON ZIP") << QByteArray("APYE");
    }
    void opensRomInsideArchive()
    {
        QFETCH(QString, fileName);
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QString, fixture);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, code);
        const QString archive = path(fileName);
        // An empty entry list marks a row that uses a ready-made archive instead of one written
        // here.
        if (entries.isEmpty()) {
            QVERIFY(!fixture.isEmpty());
            QVERIFY(QFile::copy(fixture, archive));
        } else {
            QVERIFY(fixtures::writeZip(archive, entries));
        }
        const QByteArray before = fixtures::readFile(archive);

        open(archive);
        QCOMPARE(m_ui->messages, QStringList());
        QCOMPARE(fixtures::caption(*m_window, "Label1"), caption(title, 12));
        QCOMPARE(fixtures::caption(*m_window, "Label2"), QString::fromLatin1(code));
        // The record keeps the archive the user chose, not the path of the file extracted from it.
        QCOMPARE(fixtures::record(*m_window).chosenRom, archive);
        // The lookup ran on the code from inside.
        QVERIFY(fixtures::record(*m_window).hasSection);
        QCOMPARE(fixtures::shownSettings(*m_window), inSection);
        // Opening must leave the archive's bytes untouched.
        QCOMPARE(fixtures::readFile(archive), before);
        checkNothingLeft({fileName});
    }

    // The extracted file stays until the lookup is over, and is gone after it.
    void removesExtractedFileAfterLookup_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("settingsFile");
        QTest::addColumn<bool>("found");
        QTest::newRow("section found") << QByteArray("AZIP") << true << true;
        QTest::newRow("no section") << QByteArray("ANON") << true << false;
        QTest::newRow("settings file missing") << QByteArray("AZIP") << false << false;
    }
    void removesExtractedFileAfterLookup()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, settingsFile);
        QFETCH(bool, found);
        const QString archive = path(QStringLiteral("game.zip"));
        QVERIFY(
            fixtures::writeZip(archive, {{"roms/game.gba", fixtures::romImage("LOOKUP", code)}}));
        // Moved away after start-up: the stored location names no file now.
        const QString movedTo = m_ini + QStringLiteral(".moved");
        if (!settingsFile)
            QVERIFY(QFile::rename(m_ini, movedTo));
        QStringList duringLookup;
        // Takes the listing only if a message appears, which here happens just in the row without
        // a settings file. In the other rows the list stays empty and is not looked at.
        m_ui->whileShowing = [&] { duringLookup = fixtures::contents(m_tmp); };

        open(archive);
        QCOMPARE(fixtures::caption(*m_window, "Label2"), QString::fromLatin1(code));
        QCOMPARE(fixtures::record(*m_window).hasSection, found);
        // [AZIP] sets RTCenabled=1, so the box is ticked when the section was read and must stay
        // clear when there was none to read.
        QCOMPARE(fixtures::checkBox(*m_window, "Check1")->isChecked(), found);
        if (settingsFile) {
            QCOMPARE(m_ui->messages, QStringList());
        } else {
            // The lookup's own message, shown while the extracted file was still there.
            QCOMPARE(m_ui->messages, QStringList{QString::fromLatin1(
                                         message::settingsFileMissing.data(),
                                         qsizetype(message::settingsFileMissing.size()))});
            QCOMPARE(duringLookup.size(), 3); // the private folder, roms, roms/game.gba
            QVERIFY(duringLookup.last().endsWith(QStringLiteral("/roms/game.gba")));
            // The listing is relative to m_tmp and sorted, so the private folder comes first: its
            // name is the beginning of the two paths below it.
            const QFileInfo folder(m_tmp + QLatin1Char('/') + duringLookup.first());
            QVERIFY(!folder.exists());
        }
        // Put back before the final check, which expects vba-over.ini in the work folder and would
        // count the .moved file as a leftover.
        if (!settingsFile)
            QVERIFY(QFile::rename(movedTo, m_ini));
        checkNothingLeft({QStringLiteral("game.zip")});
    }

    void refusesUnsafeEntryNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        // Covers a leading slash of either kind, a drive letter, and ".." at the start or in the
        // middle. "a/../b.gba" would still end up inside the folder, yet it is refused as well.
        for (const char *name :
             {"/a.gba", "\\a.gba", "c:a.gba", "../a.gba", "a/../b.gba", "a\\..\\b.gba"})
            QTest::newRow(name) << QByteArray(name);
    }
    void refusesUnsafeEntryNames()
    {
        QFETCH(QByteArray, name);
        openPrevious();
        // The name is refused before zipit is needed; the library would refuse it too.
        m_window->setZipitCandidates({path(QStringLiteral("nowhere/zipit"))});
        // Taken after openPrevious, so it holds the APRV game; the refused archive must leave
        // exactly that on the window.
        const Shown before = shown(*m_window);
        const QString archive = path(QStringLiteral("evil.zip"));
        QVERIFY(fixtures::writeZip(archive, {{name, fixtures::romImage("EVIL", "AZIP")}}));

        open(archive);
        QCOMPARE(m_ui->messages.size(), 1);
        const QString text = m_ui->messages.first();
        QVERIFY2(text.contains(native(archive)), qPrintable(text));
        QVERIFY2(text.contains(QString::fromLatin1(name)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("outside the extraction folder")), qPrintable(text));
        QVERIFY(shown(*m_window) == before);
        // The choice is recorded even though the open failed, which is why Shown does not include
        // it.
        QCOMPARE(fixtures::record(*m_window).chosenRom, archive);
        checkNothingLeft({QStringLiteral("evil.zip")});
    }

    void reportsArchivesItCannotUse_data()
    {
        QTest::addColumn<MakeArchive>("make");
        QTest::addColumn<QString>("reason"); // part of the message
        // The archive of one stored ROM image, changed by `change` at the entry's data.
        auto damaged = [](std::function<void(QByteArray &, qsizetype data)> change) {
            return MakeArchive([change](const QString &archive) {
                // The entry is stored, not deflated, so a ROM offset can be added directly to the
                // data offset. In a deflated entry data + 0xAC would not be the game code.
                if (!fixtures::writeZip(archive,
                                        {{"game.gba", fixtures::romImage("GOOD", "AZIP"), false}}))
                    return false;
                QByteArray bytes = fixtures::readFile(archive);
                change(bytes, fixtures::firstEntryDataOffset(bytes));
                fixtures::writeFile(archive, bytes);
                return true;
            });
        };
        auto zipOf = [](const QList<ZipEntry> &entries) {
            return MakeArchive(
                [entries](const QString &archive) { return fixtures::writeZip(archive, entries); });
        };
        auto fileOf = [](const QByteArray &bytes) {
            return MakeArchive([bytes](const QString &archive) {
                fixtures::writeFile(archive, bytes);
                return true;
            });
        };
        // A ZIP local header takes 30 bytes and the entry name follows it. The name therefore
        // stands where an archive would have it, and the file is refused only for lacking the rest
        // of the ZIP structure.
        QTest::newRow("not an archive")
            << fileOf(QByteArray(30, 'x') + "game.gba" + QByteArray(400, 'y'))
            << "it is not a ZIP archive";
        QTest::newRow("cut short")
            << damaged([](QByteArray &bytes, qsizetype data) { bytes.truncate(data + 200); })
            << "damaged or cut short";
        QTest::newRow("entry damaged") << damaged([](QByteArray &bytes, qsizetype data) {
            // Turns AZIP into BZIP, which still looks like a game code, so nothing but the
            // checksum can reveal the change.
            bytes[data + 0xAC] = 'B'; // the stored code: the CRC no longer matches
        }) << "the entry is damaged";
        QTest::newRow("first entry not a ROM")
            << zipOf({{"readme.txt", "hello"}}) << "not a Game Boy Advance ROM image";
        QTest::newRow("empty file") << fileOf(QByteArray()) << "not a Game Boy Advance ROM image";
        // Creates nothing and still reports success, so the test goes on to open a path that does
        // not exist.
        QTest::newRow("missing") << MakeArchive([](const QString &) { return true; })
                                 << "Could not read the archive";
        QTest::newRow("a folder") << MakeArchive([](const QString &archive) {
            return QDir().mkpath(archive);
        }) << "it is a folder";
        // left(0xAC) keeps bytes 0 to 171 and so ends just before the first byte of the code: the
        // title is complete and the code is absent.
        QTest::newRow("ROM inside too short")
            << zipOf({{"game.gba", fixtures::romImage("GOOD", "AZIP").left(0xAC)}})
            << "not the whole game code";
        // Made when the row runs: 32 MiB of zeros.
        QTest::newRow("entry over 32 MiB") << MakeArchive([](const QString &archive) {
            // Building the data inside the function keeps the 33554433 bytes out of the table,
            // where they would stay in memory while the other rows run.
            return fixtures::writeZip(archive, {{"big.gba", QByteArray(maxEntrySize + 1, '\0')}});
        }) << "larger than 32 MiB";
        // The counterpart of the "name goes on" row: "game.gba.bak" is cut to "game.gba", but here
        // no entry has that shorter name.
        QTest::newRow("no entry of the cut name")
            << zipOf({{"game.gba.bak", fixtures::romImage("GOOD", "AZIP")}})
            << "no entry of that name";
        // The length 7 is given because a plain C string would end at the zero byte and leave only
        // "a".
        QTest::newRow("zero byte in the name")
            << fileOf(QByteArray(30, 'x') + QByteArray("a\0b.gba", 7)) << "holds a zero byte";
    }
    void reportsArchivesItCannotUse()
    {
        QFETCH(MakeArchive, make);
        QFETCH(QString, reason);
        openPrevious();
        const Shown before = shown(*m_window);
        const QString archive = path(QStringLiteral("bad.zip"));
        QVERIFY(make(archive));
        // False only for the row that makes no file. A folder counts as existing, so it is
        // expected among the leftovers like an archive.
        const bool made = QFileInfo::exists(archive);

        open(archive);
        QCOMPARE(m_ui->messages.size(), 1);
        const QString text = m_ui->messages.first();
        QVERIFY2(text.contains(native(archive)), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(shown(*m_window) == before);
        QCOMPARE(fixtures::record(*m_window).chosenRom, archive);
        checkNothingLeft(made ? QStringList{QStringLiteral("bad.zip")} : QStringList{});
    }

    // The program works without zipit until an archive is opened, and loads it only then.
    void worksWithoutTheLibrary()
    {
        const QString missing = path(QStringLiteral("nowhere/zipit"));
        m_window->setZipitCandidates({missing});
        openPrevious(); // an ordinary ROM image needs no library
        const Shown before = shown(*m_window);
        const QString archive = path(QStringLiteral("game.zip"));
        QVERIFY(fixtures::writeZip(archive, {{"game.gba", fixtures::romImage("LATER", "AZIP")}}));

        open(archive);
        QCOMPARE(m_ui->messages.size(), 1);
        const QString text = m_ui->messages.first();
        QVERIFY2(text.contains(native(archive)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("zipit library could not be loaded")),
                 qPrintable(text));
        // The message has to name the place that was tried, so the user can see where the library
        // was looked for.
        QVERIFY2(text.contains(native(missing)), qPrintable(text));
        QVERIFY(shown(*m_window) == before);
        checkNothingLeft({QStringLiteral("game.zip")});

        // Once it can be found, the same window opens the archive.
        m_ui->messages.clear();
        // The same window is kept on purpose: a failed load must not be remembered, and the next
        // open has to try the new candidates.
        m_window->setZipitCandidates(ZipitLibrary::defaultCandidates());
        open(archive);
        QCOMPARE(m_ui->messages, QStringList());
        QCOMPARE(fixtures::caption(*m_window, "Label1"), caption("LATER", 12));
        checkNothingLeft({QStringLiteral("game.zip")});
    }

    // Only the last four characters decide: an archive under another name is read as a ROM.
    void readsOtherNamesAsRomImages_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow(".zip before .gba") << "x.zip.gba";
        QTest::newRow(".zip inside the last part") << "x.zipx";
    }
    void readsOtherNamesAsRomImages()
    {
        QFETCH(QString, fileName);
        const QString archive = path(fileName);
        // Stored, so the ROM's bytes sit uncompressed in the archive, only further along than in a
        // plain ROM file.
        QVERIFY(fixtures::writeZip(archive,
                                   {{"game.gba", fixtures::romImage("INSIDE", "AZIP"), false}}));
        const QByteArray bytes = fixtures::readFile(archive);

        open(archive);
        // The expected text is whatever the archive itself holds at the ROM header's offsets. The
        // 30-byte local header and the 8-byte name push the image back by at least 38 bytes, so
        // offset 0xA0 falls on a part of the ROM before its title.
        QCOMPARE(fixtures::caption(*m_window, "Label1"), QString::fromLatin1(bytes.mid(0xA0, 12)));
        QCOMPARE(fixtures::caption(*m_window, "Label2"), QString::fromLatin1(bytes.mid(0xAC, 4)));
        // Makes sure the two readings really differ; otherwise the checks above would also pass if
        // the archive had been unpacked.
        QVERIFY(fixtures::caption(*m_window, "Label1") != caption("INSIDE", 12));
        QCOMPARE(fixtures::record(*m_window).chosenRom, archive);
        checkNothingLeft({fileName});
    }
};

// The test class is defined in a source file, so the moc output for its Q_OBJECT has to be
// included here, after the class.
TAMSEL_TEST_MAIN(TestOpenZip)
#include "tst_openzip.moc"
