// A file opened for reading: a read at an offset leaves the position of the plain reads where it
// was (the scan reads on from the header after the header was read at its offset), and what is
// not a file says what it is.
#include "files/failure.h"
#include "files/regularfile.h"
#include "fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tamsel;

namespace {

// 1000 bytes, each telling where it stands.
QByteArray pattern()
{
    QByteArray bytes(1000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

} // namespace

class TestRegularFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void aReadAtAnOffsetLeavesThePositionAlone_data()
    {
        QTest::addColumn<int>("readFirst");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("count");
        QTest::addRow("the header, before any read") << 0 << 0xA0 << 16;
        QTest::addRow("behind the position") << 300 << 10 << 100;
        QTest::addRow("ahead of the position") << 176 << 700 << 50;
        QTest::addRow("up to the end, cut short") << 20 << 990 << 64;
        QTest::addRow("past the end") << 500 << 2000 << 16;
    }
    void aReadAtAnOffsetLeavesThePositionAlone()
    {
        QFETCH(int, readFirst);
        QFETCH(int, offset);
        QFETCH(int, count);
        const QByteArray bytes = pattern();
        const QString path = m_dir.filePath(QStringLiteral("game.gba"));
        fixtures::writeFile(path, bytes);

        RegularFile file(path);
        QVERIFY(file.isOpen());
        QCOMPARE(file.size(), qint64(bytes.size()));
        QByteArray first(readFirst, '\0');
        QCOMPARE(file.read(first.data(), readFirst), qint64(readFirst));

        QByteArray at(count, '\0');
        const qint64 got = file.readAt(at.data(), count, offset);
        QCOMPARE(got, qint64(qBound(0, int(bytes.size()) - offset, count)));
        QCOMPARE(at.left(got), bytes.mid(offset, got));

        // The plain read goes on where it stopped.
        QByteArray next(16, '\0');
        QCOMPARE(file.read(next.data(), 16), qint64(16));
        QCOMPARE(next, bytes.mid(readFirst, 16));
    }

    // A folder is refused as a folder everywhere, not as a file that may not be opened.
    void aFolderIsSaidToBeAFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("folder.gba"));
        QVERIFY(QDir().mkpath(folder));
        RegularFile file(folder);
        QVERIFY(!file.isOpen());
        QVERIFY(file.failure());
        QCOMPARE(file.failure()->reason, reason::isFolder());
        QVERIFY2(!file.failure()->message().contains(QLatin1String("..")),
                 qPrintable(file.failure()->message()));
    }

    // A name outside any 8-bit code page opens the file it names.
    void aNameInAnyScriptOpens()
    {
        const QString folder = m_dir.filePath(QStringLiteral("日本 Jeux été"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/ゲーム.gba");
        fixtures::writeFile(path, pattern());
        RegularFile file(path);
        QVERIFY2(file.isOpen(), file.failure() ? qPrintable(file.failure()->message()) : "");
        QCOMPARE(file.size(), qint64(1000));
        QVERIFY(!notARegularFile(path));
        QCOMPARE(notARegularFile(folder), std::optional<QString>(reason::isFolder()));
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
