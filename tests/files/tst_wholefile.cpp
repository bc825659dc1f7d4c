// A whole file read a piece at a time: every byte of a file on either side of a piece's
// length, and a buffer used again gives the new file's bytes only.
#include "files/wholefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

using namespace tamsel;

namespace {

// Bytes that differ from one offset to the next, so a piece read twice or skipped shows.
std::string patterned(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 16);
    }
    return bytes;
}

void write(const QString &path, const std::string &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT

private slots:
    void everyByteIsRead_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {0, 1, 65535, 65536, 65537, 131072, 663405})
            QTest::addRow("%d bytes", size) << size;
    }

    void everyByteIsRead()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("vba-over.ini");
        const std::string bytes = patterned(std::size_t(size), unsigned(size));
        write(path, bytes);
        const ReadResult read = readWholeFile(path);
        QVERIFY(!read.failure);
        QCOMPARE(read.bytes.size(), bytes.size());
        QVERIFY(read.bytes == bytes);
    }

    // The room of a larger file's bytes is used for a smaller one, and of a smaller one for
    // a larger one: nothing of the earlier file stays.
    void aBufferUsedAgainHoldsOnlyTheNewFile()
    {
        QTemporaryDir dir;
        const QString large = dir.filePath("large.ini"), small = dir.filePath("small.ini");
        const std::string largeBytes = patterned(200000, 1), smallBytes = patterned(70000, 2);
        write(large, largeBytes);
        write(small, smallBytes);

        ReadResult read = readWholeFile(large);
        read = readWholeFile(small, std::move(read.bytes));
        QVERIFY(!read.failure);
        QVERIFY(read.bytes == smallBytes);
        read = readWholeFile(large, std::move(read.bytes));
        QVERIFY(!read.failure);
        QVERIFY(read.bytes == largeBytes);

        // A failed read leaves no bytes of the earlier file either.
        read = readWholeFile(dir.filePath("missing.ini"), std::move(read.bytes));
        QVERIFY(read.failure);
        QVERIFY(read.bytes.empty());
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
