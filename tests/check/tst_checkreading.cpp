// The folder check's reading, called in the process: a file that vanishes between the walk and
// the read, an archive's entry scanned as it is inflated, and the same rows on one thread as on
// many.
#include "check/checkrows.h"
#include "check/checkrun.h"
#include "check/folderwalk.h"
#include "checkroms.h"
#include "fixtures.h"
#include "testenvironment.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using checkroms::image;
using checkroms::put;
using checkroms::putZip;

namespace {

std::vector<std::string> walked(const QString &folder)
{
    std::vector<std::string> paths;
    for (const tamsel::FoundFile &found :
         tamsel::walkFolder(QFile::encodeName(folder).toStdString()).files)
        paths.push_back(found.path);
    return paths;
}

// Why a file could not be read, for a failed check's message.
QString whyUnread(const tamsel::RomRead &read)
{
    return read.failure ? read.failure->message() : QString();
}

// The build whose rules are nearest to those these cases were written for.
const tamsel::Build &nextBuild()
{
    return *tamsel::findBuild("vbam-next");
}

QString home()
{
    return TestEnvironment::instance().home();
}

std::vector<tamsel::CheckRow> rowsOf(const std::vector<tamsel::CheckedRom> &roms)
{
    return tamsel::checkRows(roms, nextBuild(), {});
}

} // namespace

class TestCheckReading : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Found by the walk, gone before it is read: a row that says so, and the others are read.
    void aFileThatVanishesHasARow()
    {
        const QString folder = m_dir.filePath(QStringLiteral("vanish"));
        put(folder + QStringLiteral("/a.gba"), image("GAME A", "AXVE", "SRAM_V113"));
        put(folder + QStringLiteral("/b.gba"), image("GAME B", "BPEE", "SRAM_V113"));
        putZip(folder + QStringLiteral("/c.zip"), image("GAME C", "CCCC", "SRAM_V113"));
        const std::vector<std::string> paths = walked(folder);
        QCOMPARE(paths.size(), std::size_t(3));
        QVERIFY(QFile::remove(folder + QStringLiteral("/b.gba")));
        QVERIFY(QFile::remove(folder + QStringLiteral("/c.zip")));

        const std::vector<tamsel::CheckRow> rows =
            rowsOf(tamsel::checkFiles(paths, "", 4, nextBuild(), home()));
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows[0].verdict, tamsel::BuildVerdict::Unreadable);
        QCOMPARE(rows[1].verdict, tamsel::BuildVerdict::Unreadable);
        QVERIFY2(rows[0].note.contains(QLatin1String("does not exist")), qPrintable(rows[0].note));
        QVERIFY2(rows[1].note.contains(QLatin1String("does not exist")), qPrintable(rows[1].note));
        QCOMPARE(rows[2].code, QStringLiteral("AXVE"));
        QCOMPARE(rows[2].verdict, tamsel::BuildVerdict::Ok);
    }

    // An archive's entry gives what the same image gives as a plain file: names straddling the
    // pieces it is read and inflated in, at any size up to zipit's limit.
    void anArchiveReadsAsItsImage_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("firstAt"); // where the first of the names stands

        QTest::newRow("small") << 4096 << 0x200;
        QTest::newRow("across a 256 KiB piece") << (1 << 20) << (256 * 1024 - 8);
        QTest::newRow("32 MiB, the last name at its end")
            << (32 << 20) << (32 * 1024 * 1024 - 0xC0);
    }

    void anArchiveReadsAsItsImage()
    {
        QFETCH(int, size);
        QFETCH(int, firstAt);

        const QString folder = m_dir.filePath(QStringLiteral("same%1").arg(size));
        const QByteArray rom =
            image("SAME GAME", "SAME", "FLASH1M_V103 SIIRTC_V001 SRAM_F_V102", size, firstAt);
        const std::string plain =
            QFile::encodeName(put(folder + QStringLiteral("/same.gba"), rom)).toStdString();
        const std::string zipped =
            QFile::encodeName(putZip(folder + QStringLiteral("/same.zip"), rom)).toStdString();

        const std::vector<tamsel::CheckedRom> read =
            tamsel::checkFiles({plain, zipped}, "", 2, nextBuild(), home());
        QVERIFY2(read[0].rom.scan.has_value(), qPrintable(whyUnread(read[0].rom)));
        QVERIFY2(read[1].rom.scan.has_value(), qPrintable(whyUnread(read[1].rom)));
        const tamsel::RomScan expected =
            tamsel::scanRom(std::string_view(rom.constData(), std::size_t(rom.size())));
        for (const tamsel::CheckedRom &checked : read) {
            QCOMPARE(checked.rom.identity->code, std::string("SAME"));
            QCOMPARE(checked.rom.scan->names, expected.names);
            QCOMPARE(checked.rom.scan->detection, expected.detection);
        }
        QCOMPARE(read[0].rom.scan->names.size(), std::size_t(3));
    }

    // Old collections name files in other encodings than UTF-8: such a name is read by its bytes.
    void aNameInAnotherEncodingIsRead()
    {
        TAMSEL_SKIP_ON_WINDOWS(
            "its files are made by names of any bytes; Windows names are UTF-16");
        const QString folder = m_dir.filePath(QStringLiteral("encoding"));
        QDir().mkpath(folder);
        const QString plainRom =
            put(folder + QStringLiteral("/plain.gba"), image("GAME A", "AXVE", "SRAM_V113"));
        const QString zipped =
            putZip(folder + QStringLiteral("/zipped.zip"), image("GAME B", "BPEE", "EEPROM_V124"));
        const QByteArray base = QFile::encodeName(folder) + "/caf\xe9";
        QCOMPARE(::rename(QFile::encodeName(plainRom).constData(), (base + ".gba").constData()), 0);
        QCOMPARE(::rename(QFile::encodeName(zipped).constData(), (base + ".zip").constData()), 0);

        const std::vector<std::string> paths = walked(folder);
        QCOMPARE(paths.size(), std::size_t(2));
        const std::vector<tamsel::CheckedRom> read =
            tamsel::checkFiles(paths, "", 2, nextBuild(), home());
        for (const tamsel::CheckedRom &checked : read)
            QVERIFY2(checked.rom.scan.has_value(), qPrintable(whyUnread(checked.rom)));
        QCOMPARE(read[0].rom.identity->code, std::string("AXVE"));
        QCOMPARE(read[1].rom.identity->code, std::string("BPEE"));
        // Qt cannot remove what it cannot name.
        for (const std::string &path : paths)
            QCOMPARE(::unlink(path.c_str()), 0);
    }

    // Many files on many threads: the same rows as on one, each file once, in its own row.
    void threadsChangeNothing()
    {
        const QString folder = m_dir.filePath(QStringLiteral("many"));
        const char *names[] = {"SRAM_V113", "EEPROM_V124", "FLASH1M_V103 SIIRTC_V001", ""};
        for (int i = 0; i < 48; ++i) {
            const QByteArray code = QByteArray("G") + QByteArray::number(100 + i);
            const QByteArray rom = image("GAME " + code, code, names[i % 4]);
            if (i % 3 == 0)
                putZip(folder + QStringLiteral("/z%1.zip").arg(i), rom);
            else
                put(folder + QStringLiteral("/p%1.gba").arg(i), rom);
        }
        const std::string settings = "[G101]\nsaveType=1\n[G102]\nsaveType=2\n";
        const std::vector<std::string> paths = walked(folder);
        QCOMPARE(paths.size(), std::size_t(48));
        const auto one = rowsOf(tamsel::checkFiles(paths, settings, 1, nextBuild(), home()));
        const auto many = rowsOf(tamsel::checkFiles(paths, settings, 16, nextBuild(), home()));
        QCOMPARE(many.size(), one.size());
        for (std::size_t i = 0; i < one.size(); ++i) {
            QCOMPARE(many[i].path, one[i].path);
            QCOMPARE(many[i].code, one[i].code);
            QCOMPARE(many[i].libraries, one[i].libraries);
            QCOMPARE(many[i].sectionLine, one[i].sectionLine);
            QCOMPARE(many[i].verdict, one[i].verdict);
        }
        QCOMPARE(
            std::count_if(one.begin(), one.end(),
                          [](const tamsel::CheckRow &row) { return row.sectionLine.has_value(); }),
            2);
    }
};

TAMSEL_TEST_MAIN(TestCheckReading)
#include "tst_checkreading.moc"
