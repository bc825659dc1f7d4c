// The names taken as ROM files: the folder walk takes by the bytes of a name what a drop on
// the window takes by its text, ".gba" or ".zip" in any letter case, and Open takes only
// ".zip" as an archive.
#include "check/folderwalk.h"
#include "files/fileendings.h"
#include "fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>

class TestRomEndings : public QObject {
    Q_OBJECT

private slots:
    void walkAndDropTakeTheSameNames()
    {
        TAMSEL_SKIP_ON_WINDOWS(
            "its files are made by names of any bytes; Windows names are UTF-16");
        struct Name {
            QByteArray bytes;
            bool rom;
            bool zip;
        };
        const QList<Name> names{
            {"plain.gba", true, false},     {"UPPER.GBA", true, false},
            {"mixed.Zip", true, true},      {"archive.zip", true, true},
            {".gba", true, false},          {"game.gbax", false, false},
            {"game.gb", false, false},      {"game.zip.txt", false, false},
            {"game.zip.gba", true, false},  {"gba", false, false},
            {"\xff\xfe.gBa", true, false},  {"\xc3.ZIP", true, true},
            {"x.gb\xc3\x81", false, false},
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path());
        for (const Name &name : names) {
            std::FILE *file = std::fopen((folder + '/' + name.bytes).constData(), "wb");
            QVERIFY2(file, name.bytes.constData());
            std::fclose(file);
        }

        const tamsel::FolderWalk walk = tamsel::walkFolder(folder.toStdString());
        QVERIFY(walk.failure.empty());
        for (const Name &name : names) {
            const std::string path = (folder + '/' + name.bytes).toStdString();
            const bool walked =
                std::any_of(walk.files.begin(), walk.files.end(),
                            [&](const tamsel::FoundFile &found) { return found.path == path; });
            const QString text = QFile::decodeName(name.bytes);
            QVERIFY2(walked == name.rom, name.bytes.toHex().constData());
            QVERIFY2(tamsel::hasRomEnding(text) == name.rom, name.bytes.toHex().constData());
            QVERIFY2(tamsel::hasZipEnding(text) == name.zip, name.bytes.toHex().constData());
        }
        // Names that are not valid in the file-name encoding, which QTemporaryDir cannot remove.
        for (const Name &name : names)
            std::remove((folder + '/' + name.bytes).constData());
    }
};

QTEST_GUILESS_MAIN(TestRomEndings)
#include "tst_romendings.moc"
