// The ROM scan: the library names at aligned offsets, the emulator's detection from them, and
// the same result however the image is cut into pieces.
#include "fixtures.h"

#include "rom/romfile.h"
#include "rom/romscan.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <functional>
#include <random>

using namespace tamsel;

namespace {

// Plants library names at chosen offsets in made-up images, scans them, and compares the names,
// kinds, counts and detection with written-out rows or with two plain reference loops. Results are
// turned into short strings first, so a failed comparison can be read. The scan of a whole image
// is the yardstick for the same bytes fed in pieces: scanInPieces() cuts them and compareScans()
// demands equal results. The last slots go through scanRomFile(), once against the in-memory scan
// of the same bytes and once for paths that must be refused.
struct Placed {
    int offset;
    QByteArray text;
};

// `size` bytes of 0xFF with the texts at their offsets.
QByteArray imageWith(int size, const QList<Placed> &placed)
{
    // The filler byte belongs to no name, so a planted text ends where its own bytes end.
    QByteArray image(size, '\xff');
    // Each text overwrites as many bytes as it has, which keeps the image's size. It must fit
    // before the end, or the replacement would lengthen the image and shift the case being tested.
    for (const Placed &p : placed)
        image.replace(p.offset, p.text.size(), p.text);
    return image;
}

// The view borrows the array's memory, so the array has to live until the call that takes the view
// returns.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// "offset:name" for each name found, for a readable comparison.
QStringList listed(const RomScan &scan)
{
    // Offsets are in lower-case hex without a prefix, so a name at 0xC0 reads "c0:FLASH_V126".
    QStringList list;
    for (const LibraryName &name : scan.names)
        list << QStringLiteral("%1:%2")
                    .arg(name.offset, 0, 16)
                    .arg(QString::fromStdString(name.name));
    return list;
}

QStringList listedUnaligned(const RomScan &scan)
{
    // Same format as listed(), from the separate list of names at offsets that are not multiples
    // of 4.
    QStringList list;
    for (const LibraryName &name : scan.unalignedNames)
        list << QStringLiteral("%1:%2")
                    .arg(name.offset, 0, 16)
                    .arg(QString::fromStdString(name.name));
    return list;
}

QString described(const Detection &detection)
{
    // The enumerator's value is the index, so the order here must follow SaveMemory, and a value
    // added there needs its text here.
    static const char *memories[] = {"none",      "EEPROM",     "SRAM",
                                     "flash 64K", "flash 128K", "EEPROM + sensor"};
    return QString::fromLatin1(memories[int(detection.saveMemory)])
           + (detection.realTimeClock ? QStringLiteral(", clock") : QString());
}

// The detection the emulator's rules give, as a plain loop over every aligned word, for images
// of any content.
Detection referenceDetection(const QByteArray &image)
{
    // plainFlash remembers that the 64K flash came from the bare "FLASH" name. "FLASH512_" gives
    // the same memory, but only the bare one may be replaced later.
    Detection detection;
    bool plainFlash = false;
    // Only whole words within the scan limit count: a size of 0x203 gives an end of 0x200.
    const qsizetype end = qMin<qsizetype>(image.size(), qsizetype(romScanLimit)) & ~qsizetype(3);
    // A text must fit completely before the end: "SRAM_" at 0x1FC would reach 0x201, so with an
    // end of 0x200 it does not match.
    auto at = [&](qsizetype p, const char *text) {
        const qsizetype n = qsizetype(std::strlen(text));
        return p + n <= end && std::memcmp(image.constData() + p, text, std::size_t(n)) == 0;
    };
    SaveMemory &m = detection.saveMemory;
    // Words are visited in offset order, since what an earlier name set decides whether a later
    // one counts. "FLASH1M_" and "FLASH512_" are tried before "FLASH", which would match both.
    for (qsizetype p = 0; p + 4 <= end; p += 4) {
        if (at(p, "EEPROM_")) {
            if (m == SaveMemory::None || plainFlash)
                m = SaveMemory::Eeprom, plainFlash = false;
        } else if (at(p, "SRAM_")) {
            // SRAM overrides EEPROM as well as plain flash, while EEPROM above overrides plain
            // flash only. So EEPROM and SRAM together give SRAM in either order.
            if (m == SaveMemory::None || plainFlash || m == SaveMemory::Eeprom)
                m = SaveMemory::Sram, plainFlash = false;
        } else if (at(p, "FLASH1M_")) {
            if (m == SaveMemory::None)
                m = SaveMemory::Flash128K;
        } else if (at(p, "FLASH512_")) {
            if (m == SaveMemory::None)
                m = SaveMemory::Flash64K;
        } else if (at(p, "FLASH")) {
            if (m == SaveMemory::None)
                m = SaveMemory::Flash64K, plainFlash = true;
        } else if (at(p, "SIIRTC_V")) {
            // The clock is independent of the save memory and is never cleared again.
            detection.realTimeClock = true;
        }
    }
    return detection;
}

// The full names at every offset that is not a multiple of 4, as a plain loop: "offset:prefix"
// (the name up to its "_V"), for images of any content.
QStringList referenceUnaligned(const QByteArray &image)
{
    // None of these is the beginning of another, so at most one can match at an offset and their
    // order does not matter.
    static const char *fullNames[] = {"EEPROM_V",   "SRAM_V",    "SRAM_F_V", "FLASH_V",
                                      "FLASH512_V", "FLASH1M_V", "SIIRTC_V"};
    QStringList list;
    const qsizetype end = qMin<qsizetype>(image.size(), qsizetype(romScanLimit)) & ~qsizetype(3);
    for (qsizetype p = 0; p < end; ++p) {
        if (p % 4 == 0)
            continue;
        for (const char *name : fullNames)
            if (p + qsizetype(std::strlen(name)) <= end
                && std::memcmp(image.constData() + p, name, std::strlen(name)) == 0) {
                list << QStringLiteral("%1:%2").arg(p, 0, 16).arg(QLatin1String(name));
                break;
            }
    }
    return list;
}

// The same, of a scan's list cut to each name's "_V".
QStringList prefixesUnaligned(const RomScan &scan)
{
    QStringList list;
    for (const LibraryName &name : scan.unalignedNames) {
        // The digits are dropped because the reference loop does not read them: "SRAM_F_V102" has
        // its first "_V" at 6 and is cut to the eight characters "SRAM_F_V".
        const std::size_t mark = name.name.find("_V");
        list << QStringLiteral("%1:%2")
                    .arg(name.offset, 0, 16)
                    .arg(QString::fromStdString(name.name.substr(0, mark + 2)));
    }
    return list;
}

// The cuts must rise and lie within the image. A cut at 0 or at the image's size makes an empty
// piece, so feed() is tried with no bytes too.
RomScan scanInPieces(const QByteArray &image, const QList<int> &cuts)
{
    RomScanner scanner;
    int from = 0;
    for (int cut : cuts) {
        // The piece is a temporary that is gone after this statement, so the scanner has to keep
        // its own copy of a name's beginning that continues in the next piece.
        scanner.feed(view(image.mid(from, cut - from)));
        from = cut;
    }
    scanner.feed(view(image.mid(from)));
    return scanner.finish();
}

// A failed QCOMPARE returns from this helper only, not from the test. A caller that loops asks
// QTest::currentTestFailed() to stop at the first failure and name the cut.
void compareScans(const RomScan &got, const RomScan &expected)
{
    QCOMPARE(listed(got), listed(expected));
    QCOMPARE(listedUnaligned(got), listedUnaligned(expected));
    QCOMPARE(got.nameCount, expected.nameCount);
    QCOMPARE(described(got.detection), described(expected.detection));
    QVERIFY(got.kinds == expected.kinds);
    QCOMPARE(got.bytesScanned, expected.bytesScanned);
}

// Makes what a row reads in place of a ROM image at `path`; false when that fails.
using MakeFile = std::function<bool(const QString &path)>;

} // namespace

// The test tables store their cells as variants, which need these types declared. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Placed>)
Q_DECLARE_METATYPE(MakeFile)

class TestRomScan : public QObject {
    Q_OBJECT

private slots:
    // The names column lists aligned names only; detects() checks the unaligned ones against
    // referenceUnaligned() instead.
    void detects_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<Placed>>("placed");
        QTest::addColumn<QString>("detection");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("nothing") << 512 << QList<Placed>{} << "none" << QStringList{};
        // Each library alone, aligned.
        const struct {
            const char *text;
            const char *detection;
        } libraries[] = {
            {"EEPROM_V124", "EEPROM"},      {"SRAM_V113", "SRAM"},
            {"SRAM_F_V102", "SRAM"},        {"FLASH_V126", "flash 64K"},
            {"FLASH512_V131", "flash 64K"}, {"FLASH1M_V103", "flash 128K"},
            {"SIIRTC_V001", "none, clock"},
        };
        for (const auto &library : libraries) {
            QTest::addRow("%s aligned", library.text)
                << 512 << QList<Placed>{{0x100, library.text}} << library.detection
                << QStringList{QStringLiteral("100:") + library.text};
            // At 0x101 to 0x103 the same text must neither be listed nor change the detection.
            for (int shift = 1; shift < 4; ++shift)
                QTest::addRow("%s at +%d", library.text, shift)
                    << 512 << QList<Placed>{{0x100 + shift, library.text}} << "none"
                    << QStringList{};
        }
        QTest::newRow("at offset 0")
            << 64 << QList<Placed>{{0, "SRAM_V113"}} << "SRAM" << QStringList{"0:SRAM_V113"};

        // Precedence, in offset order.
        auto pair =
            [](const char *name, const char *first, const char *second, const char *detection) {
                // The first text always has the lower offset and is therefore met first; each case
                // depends on that order.
                QTest::newRow(name)
                    << 512 << QList<Placed>{{0x40, first}, {0x80, second}} << detection
                    << QStringList{QStringLiteral("40:") + first, QStringLiteral("80:") + second};
            };
        pair("EEPROM replaces plain FLASH", "FLASH_V126", "EEPROM_V124", "EEPROM");
        pair("plain FLASH does not replace EEPROM", "EEPROM_V124", "FLASH_V126", "EEPROM");
        pair("SRAM replaces plain FLASH", "FLASH_V126", "SRAM_V113", "SRAM");
        pair("SRAM replaces EEPROM", "EEPROM_V124", "SRAM_V113", "SRAM");
        pair("EEPROM does not replace SRAM", "SRAM_V113", "EEPROM_V124", "SRAM");
        pair("EEPROM does not replace FLASH512", "FLASH512_V131", "EEPROM_V124", "flash 64K");
        pair("SRAM does not replace FLASH1M", "FLASH1M_V103", "SRAM_V113", "flash 128K");
        // The larger size is not taken because FLASH1M sets the memory only while none is known,
        // and the plain name has already set 64K.
        pair("FLASH1M after plain FLASH counts not", "FLASH_V126", "FLASH1M_V103", "flash 64K");
        pair("plain FLASH after FLASH1M counts not", "FLASH1M_V103", "FLASH_V126", "flash 128K");
        pair("FLASH512 after FLASH1M counts not", "FLASH1M_V103", "FLASH512_V131", "flash 128K");
        pair("clock beside flash", "SIIRTC_V001", "FLASH1M_V103", "flash 128K, clock");
        // EEPROM replaces the first FLASH and clears its replaceable state; the second FLASH then
        // finds a memory already set and changes nothing.
        QTest::newRow("plain FLASH, EEPROM, FLASH again")
            << 512
            << QList<Placed>{{0x40, "FLASH_V126"}, {0x80, "EEPROM_V124"}, {0xC0, "FLASH_V126"}}
            << "EEPROM" << QStringList{"40:FLASH_V126", "80:EEPROM_V124", "c0:FLASH_V126"};
        // 0x41 and 0xC2 are not multiples of 4, so neither the SRAM nor the clock name has a say.
        QTest::newRow("unaligned names between aligned ones")
            << 512
            << QList<Placed>{{0x41, "SRAM_V113"}, {0x80, "FLASH1M_V103"}, {0xC2, "SIIRTC_V001"}}
            << "flash 128K" << QStringList{"80:FLASH1M_V103"};

        // The name's text.
        QTest::newRow("no version: the run of name characters")
            << 512 << QList<Placed>{{0x40, QByteArray("FLASHROM\0", 9)}} << "flash 64K"
            << QStringList{"40:FLASHROM"};
        // After "_V" only digits belong to the name, so the letters are left off.
        QTest::newRow("letters after the version") << 512 << QList<Placed>{{0x40, "EEPROM_V124abc"}}
                                                   << "EEPROM" << QStringList{"40:EEPROM_V124"};
        // The run is 5 + 40 = 45 characters long and is listed with 32 of them, 5 + 27.
        QTest::newRow("a long run is cut")
            << 512 << QList<Placed>{{0x40, "SRAM_" + QByteArray(40, 'X')}} << "SRAM"
            << QStringList{QStringLiteral("40:SRAM_") + QString(27, QLatin1Char('X'))};
        // The prefix is enough for the detection even with no version after it; the clock's prefix
        // includes the V.
        QTest::newRow("prefixes only")
            << 512 << QList<Placed>{{0x40, "EEPROM_\x01"}, {0x80, "SIIRTC_V\x01"}}
            << "EEPROM, clock" << QStringList{"40:EEPROM_", "80:SIIRTC_V"};
        // In turn: no underscore, a dash in its place, one letter short, no V after the clock's
        // underscore, and lower case.
        QTest::newRow("near misses") << 512
                                     << QList<Placed>{{0x40, "EEPROM"},
                                                      {0x80, "SRAM-V113"},
                                                      {0xC0, "FLAS"},
                                                      {0x100, "SIIRTC_X"},
                                                      {0x140, "eeprom_v124"}}
                                     << "none" << QStringList{};

        // The end of the image: only its last whole word counts.
        QTest::newRow("prefix ends in the last whole word")
            << 0x205 << QList<Placed>{{0x1FC, "SRAM_"}} << "SRAM" << QStringList{"1fc:SRAM_"};
        // 0x203 rounds down to 0x200, but the underscore would be the byte at 0x200 itself. In the
        // row above, 0x205 rounds to 0x204 and the same text fits.
        QTest::newRow("prefix needs a byte past the last whole word")
            << 0x203 << QList<Placed>{{0x1FC, "SRAM_"}} << "none" << QStringList{};
        // The text ends at 0x201 and the scan at 0x200, so the last digit is lost while the prefix
        // still decides the detection.
        QTest::newRow("version cut at the last whole word")
            << 0x201 << QList<Placed>{{0x1F8, "SRAM_V113"}} << "SRAM"
            << QStringList{"1f8:SRAM_V11"};
        // 0x1FF rounds down to 0x1FC, just after the eighth character. Without its underscore the
        // name no longer matches "FLASH512_", only "FLASH".
        QTest::newRow("FLASH512_ cut to FLASH512 is a plain FLASH")
            << 0x1FF << QList<Placed>{{0x1F4, "FLASH512_"}} << "flash 64K"
            << QStringList{"1f4:FLASH512"};
        QTest::newRow("too short for a word") << 3 << QList<Placed>{} << "none" << QStringList{};
        QTest::newRow("empty") << 0 << QList<Placed>{} << "none" << QStringList{};
    }
    void detects()
    {
        QFETCH(int, size);
        QFETCH(QList<Placed>, placed);
        QFETCH(QString, detection);
        QFETCH(QStringList, names);
        const QByteArray image = imageWith(size, placed);
        const RomScan scan = scanRom(view(image));
        QCOMPARE(listed(scan), names);
        QCOMPARE(described(scan.detection), detection);
        // The reference loop is held to the written-out rows as well, so agreesWithAPlainLoop()
        // can rely on it for random images.
        QCOMPARE(described(referenceDetection(image)), detection);
        QCOMPARE(prefixesUnaligned(scan), referenceUnaligned(image));
        // Unaligned names are not in this count. The two sizes are equal only because no row has
        // more names than the list holds.
        QCOMPARE(scan.nameCount, std::size_t(names.size()));
        QCOMPARE(scan.bytesScanned, std::size_t(size) & ~std::size_t(3));
    }

    // The full names at offsets the emulator does not read are noted beside the detection,
    // which does not see them.
    void notesNamesOffTheAlignedOffsets_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<Placed>>("placed");
        QTest::addColumn<QStringList>("unaligned");
        QTest::addColumn<QString>("detection");

        const struct {
            const char *text;
            // The unaligned rows expect "none" instead, whatever the library.
            const char *detection; // aligned
        } libraries[] = {
            {"EEPROM_V124", "EEPROM"},      {"SRAM_V113", "SRAM"},
            {"SRAM_F_V102", "SRAM"},        {"FLASH_V126", "flash 64K"},
            {"FLASH512_V131", "flash 64K"}, {"FLASH1M_V103", "flash 128K"},
            {"SIIRTC_V001", "none, clock"},
        };
        for (const auto &library : libraries) {
            QTest::addRow("%s aligned", library.text) << 512 << QList<Placed>{{0x100, library.text}}
                                                      << QStringList{} << library.detection;
            for (int shift = 1; shift < 4; ++shift)
                QTest::addRow("%s at +%d", library.text, shift)
                    << 512 << QList<Placed>{{0x100 + shift, library.text}}
                    << QStringList{QStringLiteral("%1:%2")
                                       .arg(0x100 + shift, 0, 16)
                                       .arg(library.text)}
                    << "none";
        }
        // The first name ends at 0x49, so the two do not overlap. The flash name at 0x4A is noted,
        // yet the detection stays SRAM.
        QTest::newRow("beside an aligned name")
            << 512 << QList<Placed>{{0x40, "SRAM_V113"}, {0x4A, "FLASH1M_V103"}}
            << QStringList{"4a:FLASH1M_V103"} << "SRAM";
        // The aligned word starts with "XSRA", which is no name; the search must still look inside
        // it and find the name one byte on.
        QTest::newRow("inside a run that starts aligned")
            << 512 << QList<Placed>{{0x80, "XSRAM_V113"}} << QStringList{"81:SRAM_V113"} << "none";
        // Off the aligned offsets the name must reach its "_V", but digits after it are not
        // required.
        QTest::newRow("no version digits")
            << 512 << QList<Placed>{{0x81, "FLASH_V\xff"}} << QStringList{"81:FLASH_V"} << "none";
        // "FLASH" and "EEPROM_" would count at an aligned offset; here they are too short, because
        // an unaligned name needs its "_V". The last text has that mark with no library name
        // before it.
        QTest::newRow("near misses")
            << 512
            << QList<Placed>{{0x41, "FLASH"},       {0x61, "FLASHROM_V1"}, {0x81, "SRAM_X113"},
                             {0xA1, "EEPROM_\x01"}, {0xC1, "eeprom_v124"}, {0xE1, "SIIRTC_"},
                             {0x101, "_V_V_V"}}
            << QStringList{} << "none";
        QTest::newRow("at offset 1")
            << 64 << QList<Placed>{{1, "SRAM_V113"}} << QStringList{"1:SRAM_V113"} << "none";
        // 0x1FA plus six characters ends exactly at 0x200, the end of the last whole word.
        QTest::newRow("ends in the last whole word")
            << 0x203 << QList<Placed>{{0x1FA, "SRAM_V"}} << QStringList{"1fa:SRAM_V"} << "none";
        // The text has 32 characters and would end at 0x203. Only 0x200 - 0x1E3 = 29 of them are
        // scanned: the six of "SRAM_V" and 23 digits.
        QTest::newRow("a long version cut at the last whole word")
            << 0x203 << QList<Placed>{{0x1E3, "SRAM_V" + QByteArray(26, '1')}}
            << QStringList{"1e3:SRAM_V" + QString(23, QLatin1Char('1'))} << "none";
        // One byte further on, the V falls at 0x200 and the name is not complete.
        QTest::newRow("needs a byte past the last whole word")
            << 0x203 << QList<Placed>{{0x1FB, "SRAM_V"}} << QStringList{} << "none";
    }
    void notesNamesOffTheAlignedOffsets()
    {
        QFETCH(int, size);
        QFETCH(QList<Placed>, placed);
        QFETCH(QStringList, unaligned);
        QFETCH(QString, detection);
        const QByteArray image = imageWith(size, placed);
        const RomScan scan = scanRom(view(image));
        QCOMPARE(listedUnaligned(scan), unaligned);
        QCOMPARE(described(scan.detection), detection);
        for (const LibraryName &name : scan.unalignedNames)
            QVERIFY(name.offset % 4 != 0);
        // In pieces of every size, the names straddling them included.
        for (int step = 1; step <= 40; ++step) {
            QList<int> cuts;
            // Cuts fall at the multiples of the step; a step of 1 hands over every byte as its own
            // piece, so a name is spread over as many pieces as it has characters.
            for (int cut = step; cut < image.size(); cut += step)
                cuts << cut;
            QCOMPARE(listedUnaligned(scanInPieces(image, cuts)), unaligned);
        }
    }

    void listsTheFirstUnalignedNames()
    {
        QList<Placed> placed;
        // Every offset is 2 past a multiple of 4, so none of the hundred names is aligned.
        for (int i = 0; i < 100; ++i)
            placed << Placed{64 * i + 2, "FLASH1M_V103"};
        const RomScan scan = scanRom(view(imageWith(64 * 100 + 16, placed)));
        QCOMPARE(scan.unalignedNames.size(), maxListedNames);
        // The list keeps the earliest names and drops the later ones, so its last entry is the one
        // with index maxListedNames - 1.
        QCOMPARE(scan.unalignedNames.back().offset, std::uint32_t(64 * (maxListedNames - 1) + 2));
        QVERIFY(scan.unalignedNames.back().kind == LibraryKind::Flash1M);
        // nameCount covers aligned names only, and there are none here.
        QCOMPARE(scan.nameCount, std::size_t(0));
    }

    void listsEachKindOnceInOrder()
    {
        // "SRAM_V" and "SRAM_F_V" are both of the SRAM kind, so the second must not add an entry.
        // The kinds come in the order of their first appearance, not in the enumeration's order.
        const QByteArray image = imageWith(1024, {{0x40, "SIIRTC_V001"},
                                                  {0x80, "SRAM_V113"},
                                                  {0xC0, "FLASH_V126"},
                                                  {0x100, "SRAM_F_V102"},
                                                  {0x140, "EEPROM_V124"}});
        const RomScan scan = scanRom(view(image));
        QVERIFY(scan.kinds
                == (std::vector{LibraryKind::Clock, LibraryKind::Sram, LibraryKind::Flash,
                                LibraryKind::Eeprom}));
        // The clock is left out, as it is no save memory; the others keep their order.
        QVERIFY(saveLibraryKinds(scan)
                == (std::vector{LibraryKind::Sram, LibraryKind::Flash, LibraryKind::Eeprom}));
    }

    void listsTheFirstNamesAndCountsThemAll()
    {
        QList<Placed> placed;
        for (int i = 0; i < 100; ++i)
            placed << Placed{64 * i, "SRAM_V113"};
        // The clock's only name comes after the hundred others and so past the list's end. It can
        // reach the detection only if names that are no longer listed are still evaluated.
        placed << Placed{64 * 100, "SIIRTC_V001"};
        const RomScan scan = scanRom(view(imageWith(64 * 101 + 16, placed)));
        QCOMPARE(scan.names.size(), maxListedNames);
        // The count goes on past the list: 100 SRAM names and the clock.
        QCOMPARE(scan.nameCount, std::size_t(101));
        QCOMPARE(scan.names.back().offset, std::uint32_t(64 * (maxListedNames - 1)));
        // The names past the list still count for the detection.
        QCOMPARE(described(scan.detection), QStringLiteral("SRAM, clock"));
    }

    // Every name across every cut, and cuts into many small pieces.
    void sameResultInPieces()
    {
        // The EEPROM text is 14 bytes long and ends at 0x3A, where the unaligned SRAM name begins,
        // so no filler separates them. The last text lies just before the final whole word's end
        // at 332 and stays incomplete as "FLASH1", which counts as plain flash.
        const QByteArray image = imageWith(333, {{0x10, "FLASH_V126"},
                                                 {0x2C, "EEPROM_V124abc"},
                                                 {0x3A, "SRAM_V113"},
                                                 {0x60, "SIIRTC_V001"},
                                                 {0x81, "FLASH1M_V103"},
                                                 {0x100, "SRAM_F_V102"},
                                                 {0x123, "SIIRTC_V001"},
                                                 {0x144, "FLASH1"}});
        const RomScan whole = scanRom(view(image));
        // The whole scan is checked against written-out names first; otherwise a mistake made both
        // whole and in pieces would go unnoticed.
        QCOMPARE(listed(whole), (QStringList{"10:FLASH_V126", "2c:EEPROM_V124", "60:SIIRTC_V001",
                                             "100:SRAM_F_V102", "144:FLASH1"}));
        QCOMPARE(listedUnaligned(whole),
                 (QStringList{"3a:SRAM_V113", "81:FLASH1M_V103", "123:SIIRTC_V001"}));
        // Both ends are included, so the first and the last round feed one empty piece.
        for (int cut = 0; cut <= image.size(); ++cut) {
            compareScans(scanInPieces(image, {cut}), whole);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
        // Small steps spread one name over several pieces, which a single cut cannot do.
        for (int step = 1; step <= 41; ++step) {
            QList<int> cuts;
            for (int cut = step; cut < image.size(); cut += step)
                cuts << cut;
            compareScans(scanInPieces(image, cuts), whole);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("pieces of %1 bytes").arg(step)));
        }
    }

    // Large images of ROM-like bytes with names planted anywhere, against the plain loop, whole
    // and in pieces of uneven sizes.
    void agreesWithAPlainLoop()
    {
        // The fixed seed makes the same images on every run, so a failure can be repeated.
        std::mt19937 random(14);
        // The last two are cut-off names, which must not be taken for full ones unless the bytes
        // after them happen to complete them.
        const char *texts[] = {"EEPROM_V124",  "SRAM_V113",   "FLASH_V126", "FLASH512_V131",
                               "FLASH1M_V103", "SIIRTC_V001", "FLAS",       "SRAM"};
        for (int round = 0; round < 40; ++round) {
            // From 1 to 300000 bytes, so the size is often no multiple of 4.
            QByteArray image(int(random() % 300000) + 1, '\0');
            for (char &c : image)
                c = char("\0\x01\xff\x45\x53\x46\x41\x52"[random() % 8]);
            const int planted = int(random() % 6);
            for (int i = 0; i < planted; ++i) {
                const QByteArray text = texts[random() % 8];
                // A text may start at any byte. Near the end it is shortened to what fits, which
                // keeps the image's size and leaves names broken off there.
                const int at = int(random() % std::uint32_t(image.size()));
                image.replace(at, qMin(text.size(), image.size() - at),
                              text.left(image.size() - at));
            }
            const RomScan scan = scanRom(view(image));
            QCOMPARE(described(scan.detection), described(referenceDetection(image)));
            QCOMPARE(prefixesUnaligned(scan), referenceUnaligned(image));
            QList<int> cuts;
            // The first cut may be 0, an empty piece. The + 1 in the step keeps the cuts rising,
            // so the loop ends and scanInPieces() gets them in order.
            for (int cut = int(random() % 70000); cut < image.size();
                 cut += int(random() % 70000) + 1)
                cuts << cut;
            compareScans(scanInPieces(image, cuts), scan);
        }
    }

    void scansTheFirst32MiB()
    {
        const int limit = int(romScanLimit);
        QByteArray image(limit + 4096, '\0');
        std::mt19937 random(32);
        // Only every fourth byte is random and the three after it stay zero, so no name can arise
        // by chance and the expected lists are complete.
        for (int i = 0; i < image.size(); i += 4)
            image[i] = char(random());
        image.replace(limit - 16, 12, "FLASH1M_V103");
        // Aligned but past the limit: if it were read, the detection below would end in ", clock".
        image.replace(limit + 16, 11, "SIIRTC_V001");
        image.replace(limit - 4, 4, "SRAM"); // "SRAM_" would need a byte past the limit
        image[limit] = '_';
        // This name and the next lie at offsets one past a multiple of 4, before the limit, and
        // must be noted; the SRAM name at limit + 33 must not be.
        image.replace(limit - 47, 11, "EEPROM_V124");
        image.replace(limit - 27, 7, "FLASH_V");
        image.replace(limit + 33, 9, "SRAM_V113");
        const RomScan scan = scanRom(view(image));
        QCOMPARE(described(scan.detection), QStringLiteral("flash 128K"));
        QCOMPARE(listedUnaligned(scan),
                 (QStringList{QStringLiteral("%1:EEPROM_V124").arg(limit - 47, 0, 16),
                              QStringLiteral("%1:FLASH_V").arg(limit - 27, 0, 16)}));
        // The detection could not show a wrongly accepted "SRAM_" at the limit, since SRAM does
        // not replace 128K flash. The last listed name does.
        QCOMPARE(listed(scan).last(), QStringLiteral("%1:FLASH1M_V103").arg(limit - 16, 0, 16));
        QCOMPARE(scan.bytesScanned, romScanLimit);
        // In 1 MiB pieces, as a file or an archive gives them.
        QList<int> cuts;
        // The last piece, 4096 bytes, lies wholly past the limit, so feed() also gets a piece of
        // which nothing may be scanned.
        for (int cut = 1 << 20; cut < image.size(); cut += 1 << 20)
            cuts << cut;
        compareScans(scanInPieces(image, cuts), scan);
    }

    void startsOverAfterFinish()
    {
        RomScanner scanner;
        const QByteArray first = imageWith(256, {{0x40, "SRAM_V113"}});
        scanner.feed(view(first));
        QCOMPARE(described(scanner.finish().detection), QStringLiteral("SRAM"));
        // EEPROM is chosen because it does not replace SRAM: had the first image's result been
        // kept, the detection would stay SRAM. Leftover names or bytes would show as a second
        // entry or as 512 bytes scanned.
        const QByteArray second = imageWith(256, {{0x40, "EEPROM_V124"}});
        scanner.feed(view(second));
        const RomScan scan = scanner.finish();
        QCOMPARE(listed(scan), QStringList{"40:EEPROM_V124"});
        QCOMPARE(scan.bytesScanned, std::size_t(256));
    }

    // A file gives what its bytes give, read in pieces; names across the pieces included.
    void scansAFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("shorter than a piece") << 4000;
        // 787434 bytes, which also leaves two bytes after the last whole word.
        QTest::newRow("several pieces, last one short") << (3 << 18) + 1002;
        QTest::newRow("past 32 MiB") << int(romScanLimit) + 8192;
    }
    void scansAFile()
    {
        QFETCH(int, size);
        QByteArray image(size, '\0');
        // The second and third names lie across the 256 KiB and 512 KiB marks. The one at size -
        // 16 is aligned in the 4000-byte file and unaligned in the 787434-byte one. The last is
        // past the scan limit and must not be found.
        QList<int> at{0x100, (1 << 18) - 4, (2 << 18) - 8, size - 16, int(romScanLimit) + 4};
        const char *names[] = {"SRAM_V113", "FLASH1M_V103", "SIIRTC_V001", "EEPROM_V124",
                               "FLASH_V126"};
        // Positions outside the image are skipped, so the empty file gets no names at all. Twelve
        // bytes is the length of the longest text, "FLASH1M_V103".
        for (int i = 0; i < at.size(); ++i)
            if (at[i] >= 0 && at[i] + 12 <= size)
                image.replace(at[i], int(std::strlen(names[i])), names[i]);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("game.gba"));
        fixtures::writeFile(path, image);
        const RomFileScan read = scanRomFile(path);
        QVERIFY2(read.scan, qPrintable(read.failure ? read.failure->message() : QString()));
        compareScans(*read.scan, scanRom(view(image)));
    }

    void refusesWhatItCannotRead_data()
    {
        // Each row brings a function that sets up the path in the test's own temporary folder, as
        // the folder does not exist yet when the table is built.
        QTest::addColumn<MakeFile>("make");
        QTest::addColumn<QString>("reason");
        // Nothing is created, and true only says that the setup succeeded.
        QTest::newRow("missing") << MakeFile([](const QString &) { return true; })
                                 << "does not exist";
        QTest::newRow("folder") << MakeFile([](const QString &path) { return QDir().mkpath(path); })
                                << "folder";
        // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
        // scan that opened it that way would hang the test.
        QTest::newRow("FIFO, which must not block")
            << MakeFile([](const QString &path) { return fixtures::makeFifo(path); })
            << "it is a pipe, not a file";
    }
    void refusesWhatItCannotRead()
    {
        QFETCH(MakeFile, make);
        QFETCH(QString, reason);
        TAMSEL_SKIP_UNIX_ROW_ON_WINDOWS();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("game.gba"));
        // A setup that fails ends the test here, so it cannot be mistaken for a refusal by the
        // scan.
        QVERIFY(make(path));
        const RomFileScan read = scanRomFile(path);
        QVERIFY(!read.scan);
        QVERIFY(read.failure);
        QVERIFY2(read.failure->message().contains(reason), qPrintable(read.failure->message()));
        // The message shows the path with the platform's own separators, so the expected text is
        // converted the same way.
        QVERIFY(read.failure->message().contains(QDir::toNativeSeparators(path)));
    }
};

QTEST_GUILESS_MAIN(TestRomScan)
#include "tst_romscan.moc"
