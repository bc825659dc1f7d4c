// The entry name read from the bytes at offset 30, and the rule a name must meet before
// anything is extracted under it.
#include "rom/archive.h"

#include <QtTest>

using namespace tamsel;

namespace {

// Two functions are tested apart, each from a table of raw bytes. findEntryName gets bytes that
// begin where the name begins and must give the text up to and including the first .gba in any
// letter case, or nothing. entryNameAllowed judges a finished name, so a name the first one finds
// can still be refused by the second, as the one with a zero byte is.
std::string_view view(const QByteArray &bytes)
{
    // The explicit size keeps zero bytes in the data. The view only borrows the array's bytes, so
    // the array must outlive it.
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT

private slots:
    void findsEntryName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("name");

        // What follows the name in a real archive: the extra field and the entry's data.
        const QByteArray after("UT\x09\x00\x03\xff\x12", 7);
        QTest::newRow("name then extra field")
            << QByteArray("game.gba" + after) << true << QByteArray("game.gba");
        QTest::newRow("capitals keep their case")
            << QByteArray("GAME.GBA" + after) << true << QByteArray("GAME.GBA");
        QTest::newRow("mixed case")
            << QByteArray("Game.gBa" + after) << true << QByteArray("Game.gBa");
        // The search ends at the first .gba, so .bak is left off and 8 bytes remain.
        QTest::newRow("name goes on after .gba")
            << QByteArray("game.gba.bak" + after) << true << QByteArray("game.gba");
        QTest::newRow("first of two .gba")
            << QByteArray("a.GBA.b.gba") << true << QByteArray("a.GBA");
        QTest::newRow("in a folder")
            << QByteArray("roms/game.gba" + after) << true << QByteArray("roms/game.gba");
        QTest::newRow("nothing but .gba") << QByteArray(".gba") << true << QByteArray(".gba");
        QTest::newRow("ends at the end of the file")
            << QByteArray("x.gba") << true << QByteArray("x.gba");
        QTest::newRow("bytes above 127 kept")
            << QByteArray("\xe9t\xe9.gba\x01") << true << QByteArray("\xe9t\xe9.gba");
        // The length 7 counts the zero byte; without it the literal would end after "a".
        QTest::newRow("zero byte kept in the name")
            << QByteArray("a\0b.gba", 7) << true << QByteArray("a\0b.gba", 7);
        // The letters and the 4 bytes of .gba make exactly maxEntryNameLength, the longest name
        // that is found. The last row has one letter more and finds nothing.
        QTest::newRow("longest name searched")
            << QByteArray(maxEntryNameLength - 4, 'a') + ".gba" << true
            << QByteArray(maxEntryNameLength - 4, 'a') + ".gba";

        QTest::newRow("empty") << QByteArray() << false << QByteArray();
        QTest::newRow("three bytes") << QByteArray("gba") << false << QByteArray();
        QTest::newRow("not a rom") << QByteArray("readme.txt" + after) << false << QByteArray();
        QTest::newRow("file ends inside .gba") << QByteArray("game.gb") << false << QByteArray();
        // The zero byte is neither skipped nor taken as an end: ".g" and "ba" on its two sides do
        // not join into a match.
        QTest::newRow(".gba split by a zero byte")
            << QByteArray("game.g\0ba", 9) << false << QByteArray();
        QTest::newRow(".gba just past the limit")
            << QByteArray(maxEntryNameLength - 3, 'a') + ".gba" << false << QByteArray();
    }
    void findsEntryName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        QFETCH(QByteArray, name);
        const std::optional<std::string> result = findEntryName(view(bytes));
        QCOMPARE(result.has_value(), found);
        // The optional may be read only when it holds a name; the rows without one leave `name`
        // empty.
        if (found)
            QCOMPARE(QByteArray::fromStdString(*result), name);
    }

    void appliesPathRule_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("plain") << QByteArray("game.gba") << true;
        QTest::newRow("in a folder") << QByteArray("roms/game.gba") << true;
        QTest::newRow("in a folder, backslash") << QByteArray("roms\\game.gba") << true;
        // Two dots are refused only as a whole step between separators. Here, and in the next two
        // rows, they are part of a longer step.
        QTest::newRow("two dots inside a step") << QByteArray("a..b.gba") << true;
        QTest::newRow("step starting with two dots") << QByteArray("..a.gba") << true;
        QTest::newRow("three dots") << QByteArray("a/.../b.gba") << true;
        QTest::newRow("one dot step") << QByteArray("./a.gba") << true;

        QTest::newRow("leading slash") << QByteArray("/a.gba") << false;
        QTest::newRow("leading backslash") << QByteArray("\\a.gba") << false;
        QTest::newRow("drive prefix") << QByteArray("c:a.gba") << false;
        QTest::newRow("drive and root") << QByteArray("C:\\a.gba") << false;
        // A colon is refused at any place, not just after a drive letter.
        QTest::newRow("colon later") << QByteArray("roms/a:b.gba") << false;
        QTest::newRow("parent first") << QByteArray("../a.gba") << false;
        QTest::newRow("parent in the middle") << QByteArray("a/../b.gba") << false;
        QTest::newRow("parent, backslashes") << QByteArray("a\\..\\b.gba") << false;
        // Both separators divide the same name: the steps are "a", ".." and "b.gba", and the
        // middle one refuses it.
        QTest::newRow("parent, mixed separators") << QByteArray("a/..\\b.gba") << false;
        // A parent step needs no separator after it to count.
        QTest::newRow("parent last") << QByteArray("roms/..") << false;
        QTest::newRow("zero byte") << QByteArray("a\0b.gba", 7) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void appliesPathRule()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, allowed);
        QCOMPARE(entryNameAllowed(view(name)), allowed);
    }
};

// Only plain functions on bytes are tested, so no application object is made.
QTEST_APPLESS_MAIN(TestArchive)
#include "tst_archive.moc"
