// zipit's InflateEntry as the program loads it: an entry into the caller's memory, piece by
// piece, on archives made here with libzip; its refusals; nothing written to disk.
#include "fixtures.h"
#include "testenvironment.h"

#include "rom/romscan.h"
#include "rom/zipitlibrary.h"
#include "zipit.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace tamsel;
using fixtures::ZipEntry;

// Each case puts an input in the work folder or names a device, has inflate() read one entry from
// it and checks the Inflated record that comes back. inflate() owns the buffer, gathers the pieces
// in its callback and can ask for a stop by returning false. The library is loaded once, before
// the first case. All rows share one folder and one archive path, so init() clears that path
// before each of them. The ROM scan case calls the library directly, to feed a scanner from the
// callback.
Q_DECLARE_METATYPE(QList<fixtures::ZipEntry>)

namespace {

constexpr long maxEntrySize = ZIPIT_MAX_ENTRY_SIZE;

// What one call gave: its result, the bytes in the buffer and the pieces as they came.
struct Inflated {
    int result = -1;
    // Starts at -1, so the refusals, which expect 0, show that the library set it.
    long size = -1;
    QByteArray bytes;          // the buffer's first `size` bytes
    QByteArray pieces;         // the pieces, one after another
    bool piecesInOrder = true; // each piece lay in the buffer right after the one before
    int pieceCount = 0;
};

// Makes what a row asks the library to read, in the work folder beside the archive's place,
// and gives its path; empty when that fails.
using MakeInput = std::function<QString(const QTemporaryDir &work, const QString &archive)>;
// Damages an archive of one entry whose data starts at `data`.
using Damage = std::function<void(QByteArray &archive, qsizetype data)>;

} // namespace

// Lets a row carry a function through addColumn and QFETCH. The macro specialises a global
// template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeInput)
Q_DECLARE_METATYPE(Damage)

class TestInflateEntry : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_archive;
    ZipitLibrary m_zipit;

    // `stopAfter` is the number of the piece at which the callback asks to stop. The count begins
    // at 1, so the default -1 is never met and the entry runs to its end.
    Inflated inflate(const QString &archive, const QByteArray &name, long capacity,
                     int stopAfter = -1)
    {
        Inflated got;
        std::unique_ptr<char[]> buffer(new char[std::size_t(capacity) + 1]);
        // The first piece must start at the buffer itself, and each later one where the one before
        // it ended.
        const char *expectedNext = buffer.get();
        got.result =
            m_zipit.inflateEntry(QFile::encodeName(archive), name, buffer.get(), capacity, got.size,
                                 [&](std::string_view piece) {
                                     // With &= a single misplaced piece leaves the flag false,
                                     // whatever follows.
                                     got.piecesInOrder &= piece.data() == expectedNext;
                                     expectedNext = piece.data() + piece.size();
                                     got.pieces.append(piece.data(), qsizetype(piece.size()));
                                     // The piece is counted before the comparison: with stopAfter
                                     // 2, the first call gives 1 != 2 and goes on, the second
                                     // gives 2 != 2 and stops.
                                     return ++got.pieceCount != stopAfter;
                                 });
        got.bytes = QByteArray(buffer.get(), qsizetype(got.size));
        return got;
    }

private slots:
    // When this fails, Qt Test runs none of the cases, so they may take the library as loaded.
    void initTestCase() { QVERIFY2(m_zipit.load(), qPrintable(m_zipit.errorString())); }

    void init()
    {
        QVERIFY(m_work.isValid());
        m_archive = m_work.filePath(QStringLiteral("test.zip"));
        // The missing-archive row depends on this: without it, the file of an earlier row would
        // still be there.
        QFile::remove(m_archive);
    }

    void inflatesEntry_data()
    {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QByteArray>("name");

        // At 700000 bytes it is larger than 256 KiB (262144), so it has to come in more than one
        // piece.
        const QByteArray game = fixtures::romImage("GAME", "AGME", 700000);
        QTest::newRow("stored") << QList<ZipEntry>{{"game.gba", game, false}}
                                << QByteArray("game.gba");
        QTest::newRow("deflated") << QList<ZipEntry>{{"game.gba", game, true}}
                                  << QByteArray("game.gba");
        QTest::newRow("in a folder")
            << QList<ZipEntry>{{"roms/game.gba", game}} << QByteArray("roms/game.gba");
        QTest::newRow("found by name, not by place")
            << QList<ZipEntry>{{"readme.txt", "text"}, {"game.gba", game}}
            << QByteArray("game.gba");
        QTest::newRow("name stored in CP437")
            << QList<ZipEntry>{{"\x82t\x82.gba", game}} << QByteArray("\x82t\x82.gba");
        // The name serves only to look up the entry and no file is made from it, so a parent step
        // is accepted here.
        QTest::newRow("unsafe names are only names here")
            << QList<ZipEntry>{{"../up.gba", game}} << QByteArray("../up.gba");
        // An entry of no bytes is a success with size 0, unlike a refusal, which also gives size 0
        // but another result.
        QTest::newRow("empty entry")
            << QList<ZipEntry>{{"empty.gba", QByteArray()}} << QByteArray("empty.gba");
    }
    void inflatesEntry()
    {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QByteArray, name);
        QVERIFY(fixtures::writeZip(m_archive, entries));
        const QByteArray data = fixtures::entryData(entries, name);

        const Inflated got = inflate(m_archive, name, maxEntrySize);
        QCOMPARE(got.result, int(ZIPIT_OK));
        QCOMPARE(got.size, long(data.size()));
        QVERIFY(got.bytes == data);
        QVERIFY(got.pieces == data);
        QVERIFY(got.piecesInOrder);
        // Checks both ways: 700000 bytes must come in several pieces, the empty entry in one at
        // most.
        QCOMPARE(got.pieceCount > 1, data.size() > 256 * 1024);
        // Nothing was written beside the archive.
        QCOMPARE(fixtures::contents(m_work.path()), QStringList{"test.zip"});
    }

    void refuses_data()
    {
        QTest::addColumn<MakeInput>("make");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("result");
        const MakeInput nothing = [](const QTemporaryDir &, const QString &archive) {
            return archive;
        };
        const MakeInput text = [](const QTemporaryDir &, const QString &archive) {
            // The 30 bytes in front put the name at offset 30, where a plain reading of the bytes
            // would find it; the library must still see that this is no archive.
            fixtures::writeFile(archive, QByteArray(30, 'x') + "game.gba" + QByteArray(400, 'y'));
            return archive;
        };
        const MakeInput folder = [](const QTemporaryDir &work, const QString &) {
            const QString path = work.filePath(QStringLiteral("folder.zip"));
            return QDir().mkpath(path) ? path : QString();
        };
        const MakeInput fifo = [](const QTemporaryDir &work, const QString &) {
            const QString path = work.filePath(QStringLiteral("fifo.zip"));
            // A FIFO cannot be made where something already exists.
            QFile::remove(path);
            return fixtures::makeFifo(path) ? path : QString();
        };
        const MakeInput device = [](const QTemporaryDir &, const QString &) {
            // Lies outside the work folder, so the clean-up in refuses() leaves it alone.
            return QStringLiteral("/dev/zero");
        };
        const MakeInput goodArchive = [](const QTemporaryDir &, const QString &archive) {
            return fixtures::writeZip(archive, {{"game.gba", fixtures::romImage("G", "AGME")}})
                       ? archive
                       : QString();
        };
        QTest::newRow("missing archive")
            << nothing << QByteArray("game.gba") << int(ZIPIT_NOT_AN_ARCHIVE);
        QTest::newRow("not an archive")
            << text << QByteArray("game.gba") << int(ZIPIT_NOT_AN_ARCHIVE);
        QTest::newRow("a folder") << folder << QByteArray("game.gba") << int(ZIPIT_NOT_A_FILE);
        QTest::newRow("a FIFO, which must not block")
            << fifo << QByteArray("game.gba") << int(ZIPIT_NOT_A_FILE);
        QTest::newRow("a device") << device << QByteArray("game.gba") << int(ZIPIT_NOT_A_FILE);
        QTest::newRow("empty name") << goodArchive << QByteArray() << int(ZIPIT_BAD_ARGUMENT);
        QTest::newRow("no such entry")
            << goodArchive << QByteArray("other.gba") << int(ZIPIT_NO_SUCH_ENTRY);
        QTest::newRow("letter case counts")
            << goodArchive << QByteArray("GAME.GBA") << int(ZIPIT_NO_SUCH_ENTRY);
    }
    void refuses()
    {
        QFETCH(MakeInput, make);
        QFETCH(QByteArray, name);
        QFETCH(int, result);
        TAMSEL_SKIP_UNIX_ROW_ON_WINDOWS();
        const QString path = make(m_work, m_archive);
        // An empty path means the input could not be made, so the row fails here and the library
        // is not asked.
        QVERIFY(!path.isEmpty());
        const Inflated got = inflate(path, name, maxEntrySize);
        QCOMPARE(got.result, result);
        QCOMPARE(got.size, 0L);
        QCOMPARE(got.pieceCount, 0);
        if (path.startsWith(m_work.path())) { // never a device's node
            // The first call removes a file or a FIFO, the second an empty folder; the one that
            // does not fit fails without effect.
            QFile::remove(path);
            QDir().rmdir(path);
        }
    }

    void refusesDamagedEntries_data()
    {
        QTest::addColumn<bool>("deflate");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("result");
        const Damage cut = [](QByteArray &archive, qsizetype data) {
            // The cut takes away the central directory at the archive's end. Without it the file
            // cannot be opened as an archive, so the result is not ZIPIT_DAMAGED.
            archive.truncate(data + 100);
        };
        const Damage flip = [](QByteArray &archive, qsizetype data) {
            // Changes one bit of the data and no length, so the archive still opens and the fault
            // shows only on reading the entry.
            archive[data + 40] = char(archive[data + 40] ^ 0x20);
        };
        QTest::newRow("cut short") << false << cut << int(ZIPIT_NOT_AN_ARCHIVE);
        // The bytes all come, but their checksum is wrong: found at the entry's end.
        QTest::newRow("stored data changed") << false << flip << int(ZIPIT_DAMAGED);
        QTest::newRow("deflated data changed") << true << flip << int(ZIPIT_DAMAGED);
    }
    void refusesDamagedEntries()
    {
        QFETCH(bool, deflate);
        QFETCH(Damage, damage);
        QFETCH(int, result);
        QByteArray game = fixtures::romImage("GAME", "AGME", 4096);
        // The first 256 bytes stay as romImage made them; from there the values vary, with
        // game[256] = 1792 % 251 = 35. They repeat only after 251 bytes, so the deflated data
        // stays long enough for the changed byte at 40 to lie inside it.
        for (int i = 0x100; i < game.size(); ++i)
            game[i] = char(i * 7 % 251);
        QVERIFY(fixtures::writeZip(m_archive, {{"game.gba", game, deflate}}));
        QByteArray bytes = fixtures::readFile(m_archive);
        const qsizetype data = fixtures::firstEntryDataOffset(bytes);
        damage(bytes, data);
        fixtures::writeFile(m_archive, bytes);
        QCOMPARE(inflate(m_archive, "game.gba", maxEntrySize).result, result);
    }

    void capsTheEntrySize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<long>("capacity");
        QTest::addColumn<int>("result");
        QTest::newRow("fills the buffer") << 1000 << 1000L << int(ZIPIT_OK);
        QTest::newRow("one byte over the buffer") << 1001 << 1000L << int(ZIPIT_TOO_LARGE);
        QTest::newRow("32 MiB") << int(maxEntrySize) << maxEntrySize << int(ZIPIT_OK);
        // The buffer has 16 bytes to spare, so it could hold the entry: the refusal comes from the
        // library's own limit.
        QTest::newRow("one byte over 32 MiB, larger buffer")
            << int(maxEntrySize) + 1 << maxEntrySize + 16 << int(ZIPIT_TOO_LARGE);
    }
    void capsTheEntrySize()
    {
        QFETCH(int, size);
        QFETCH(long, capacity);
        QFETCH(int, result);
        // Equal bytes deflate to very little, which keeps even the 32 MiB archive small.
        QVERIFY(fixtures::writeZip(m_archive, {{"big.gba", QByteArray(size, '\x11'), true}}));
        const Inflated got = inflate(m_archive, "big.gba", capacity);
        QCOMPARE(got.result, result);
        QCOMPARE(got.size, result == ZIPIT_OK ? long(size) : 0L);
        // The size is judged before the first piece is handed out, so a refused entry never
        // reaches the callback.
        if (result != ZIPIT_OK)
            QCOMPARE(got.pieceCount, 0);
    }

    void stopsWhenAsked()
    {
        const QByteArray game(1 << 20, '\x22');
        QVERIFY(fixtures::writeZip(m_archive, {{"game.gba", game}}));
        const Inflated got = inflate(m_archive, "game.gba", maxEntrySize, 2);
        QCOMPARE(got.result, int(ZIPIT_STOPPED));
        QCOMPARE(got.pieceCount, 2);
        // The piece at which the callback asked to stop is in the buffer and counts towards the
        // size.
        QCOMPARE(got.size, long(got.pieces.size()));
        // Shows that data was still to come: an entry that fitted in two pieces would not prove an
        // early stop.
        QVERIFY(got.size < game.size());
    }

    // The ROM scan fed with the pieces as they come gives what a scan of the whole image
    // gives, names across pieces included.
    void scansAsItComes()
    {
        QByteArray game = fixtures::romImage("GAME", "AGME", 3 << 20);
        for (int i = 0x100; i < game.size(); i += 4)
            game[i] = char(i / 4 % 256);
        // The 12 bytes begin 4 before the 256 KiB mark, so 4 lie before it and 8 after. The other
        // name, at the 2 MiB mark, is split into 8 and 3. Each replacement is as long as what it
        // replaces, so the image keeps its size.
        game.replace((256 << 10) - 4, 12, "FLASH1M_V103");
        game.replace((2 << 20) - 8, 11, "SIIRTC_V001");
        QVERIFY(fixtures::writeZip(m_archive, {{"game.gba", game}}));

        RomScanner scanner;
        std::unique_ptr<char[]> buffer(new char[std::size_t(maxEntrySize)]);
        long size = 0;
        int pieces = 0;
        QCOMPARE(m_zipit.inflateEntry(QFile::encodeName(m_archive), "game.gba", buffer.get(),
                                      maxEntrySize, size,
                                      [&](std::string_view piece) {
                                          ++pieces;
                                          scanner.feed(piece);
                                          return true;
                                      }),
                 int(ZIPIT_OK));
        QVERIFY(pieces > 2);
        // Called once the last piece has been fed, since a name may still be incomplete before
        // that.
        const RomScan scan = scanner.finish();
        // Scans the image made above, not the buffer, so the comparison does not rest on what the
        // library delivered.
        const RomScan whole = scanRom(std::string_view(game.constData(), std::size_t(game.size())));
        QCOMPARE(scan.names, whole.names);
        // Two scans that both found nothing would be equal too; the count rules that out.
        QCOMPARE(scan.names.size(), std::size_t(2));
        QVERIFY(scan.detection == (Detection{SaveMemory::Flash128K, true}));
    }

    void describesItsNewResults()
    {
        QCOMPARE(ZipitLibrary::describeResult(ZIPIT_NOT_A_FILE),
                 QStringLiteral("it is not a regular file"));
        // A stop must have a description of its own that does not mention a code.
        QVERIFY(!ZipitLibrary::describeResult(ZIPIT_STOPPED).contains(QStringLiteral("code")));
    }
};

TAMSEL_TEST_MAIN(TestInflateEntry)
#include "tst_inflateentry.moc"
