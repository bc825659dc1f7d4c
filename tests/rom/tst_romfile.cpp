// A ROM file read in two steps: the identity, then the scan from the same open file; a path
// given by its bytes is opened by them and named by its text.
#include "fixtures.h"

#include "rom/romfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace tamsel;

namespace {

// A ROM image whose header names `code` and whose body holds the library name `library`.
QByteArray romWith(const QByteArray &code, const QByteArray &library)
{
    QByteArray image = fixtures::romImage("SOME GAME", code, 64 * 1024);
    image.replace(0x1000, library.size(), library);
    return image;
}

QString libraryOf(const RomFileScan &read)
{
    if (!read.scan || read.scan->names.size() != 1)
        return QStringLiteral("(no single name)");
    return QString::fromStdString(read.scan->names.front().name);
}

} // namespace

class TestRomFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The scan reads the file whose identity was read, even when another file takes its name
    // between the two steps (as while the window looks the game up).
    void scansTheFileWhoseIdentityItRead()
    {
        TAMSEL_SKIP_ON_WINDOWS("Windows does not rename a file over one that is open");
        const QString path = m_dir.filePath(QStringLiteral("game.gba"));
        const QString other = m_dir.filePath(QStringLiteral("other.gba"));
        fixtures::writeFile(path, romWith("AXVE", "SRAM_V113"));
        fixtures::writeFile(other, romWith("BPEE", "FLASH1M_V103"));

        RomFile rom(path);
        const RomReadResult identity = rom.readIdentity();
        QVERIFY(identity.identity);
        QCOMPARE(QByteArray::fromStdString(identity.identity->code), QByteArray("AXVE"));

        QCOMPARE(
            std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
            0);
        QCOMPARE(libraryOf(rom.scan()), QStringLiteral("SRAM_V113"));
        // The name now leads to the other image.
        QCOMPARE(libraryOf(scanRomFile(path)), QStringLiteral("FLASH1M_V103"));
    }

    // A file that cannot be opened fails both steps with the same message, naming the file.
    void aFileThatCannotBeOpenedFailsBothSteps()
    {
        const QString path = m_dir.filePath(QStringLiteral("missing.gba"));
        RomFile rom(path);
        const RomReadResult identity = rom.readIdentity();
        QVERIFY(!identity.identity);
        QVERIFY(identity.failure);
        QVERIFY2(identity.failure->message().contains(QDir::toNativeSeparators(path)),
                 qPrintable(identity.failure->message()));
        const RomFileScan scan = rom.scan();
        QVERIFY(!scan.scan);
        QVERIFY(scan.failure);
        QCOMPARE(scan.failure->message(), identity.failure->message());
    }

    // Bytes that are not valid in the file-name encoding open the file they name; messages
    // name it by the text given with them.
    void opensAPathByItsBytes()
    {
        TAMSEL_SKIP_ON_WINDOWS("its file is made by a name of any bytes; Windows names are UTF-16");
        const QByteArray folder = QFile::encodeName(m_dir.path()) + '/';
        const QByteArray name = folder + "\xff\xfe.gba";
        QFile file;
        QVERIFY(file.open(std::fopen(name.constData(), "wb"), QIODevice::WriteOnly,
                          QFileDevice::AutoCloseHandle));
        QVERIFY(file.write(romWith("AXVE", "EEPROM_V124")) > 0);
        file.close();

        RomFile rom(FilePath(name, QStringLiteral("the odd name")));
        const RomReadResult identity = rom.readIdentity();
        QVERIFY(identity.identity);
        QCOMPARE(QByteArray::fromStdString(identity.identity->code), QByteArray("AXVE"));
        QCOMPARE(libraryOf(rom.scan()), QStringLiteral("EEPROM_V124"));

        RomFile missing(FilePath(folder + "\xff\xfd.gba", QStringLiteral("the odd name")));
        const RomReadResult none = missing.readIdentity();
        QVERIFY(none.failure);
        QVERIFY2(none.failure->message().contains(QLatin1String("the odd name")),
                 qPrintable(none.failure->message()));
        QVERIFY2(none.failure->message().contains(QLatin1String("does not exist")),
                 qPrintable(none.failure->message()));
        QCOMPARE(std::remove(name.constData()), 0); // a name QTemporaryDir cannot remove
    }
};

QTEST_GUILESS_MAIN(TestRomFile)
#include "tst_romfile.moc"
