// The game's save file where each build keeps it, what one look at it finds, and the two
// commands that write save files: each only ever creates a file, or replaces one whose original
// it kept under a new name first, and a failure leaves every file as it was.
#include "fixtures.h"
#include "testenvironment.h"

#include "savefile/savefile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace tamsel;
using fixtures::contents;
using fixtures::readFile;
using fixtures::writeFile;

// Drives the save file functions against real files in a fresh temporary folder for each run, and
// compares the files' bytes, and often the whole folder listing, after the calls. The path rows
// touch no disk: they put a ROM name in and compare the save name byte for byte. The tests of the
// writing commands read a returned std::nullopt as success and a Failure as a refusal whose
// message is checked in part. The full disk tests mount a tiny tmpfs over the temporary folder
// first, and skip where that is not possible. The enums are declared as metatypes because test
// data columns carry them in a QVariant.
Q_DECLARE_METATYPE(SaveFilePlace)
Q_DECLARE_METATYPE(SaveFileSize)

namespace {

// An mGBA save: the flash, then 16 bytes of the clock.
QByteArray mgbaSave(int flashBytes)
{
    QByteArray bytes(flashBytes, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is
    // 1792 + 1, which is 1 as a char, and byte 65536 is 5. A cut at the wrong place or a shifted
    // copy therefore differs from the original.
    for (int i = 0; i < flashBytes; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes + QByteArray("RTC-16-BYTES-ABC", 16);
}

// A tmpfs of `size` mounted on `folder` for one test, unmounted when it ends.
class SmallDisk {
public:
    bool mount(const QString &folder, const QString &size)
    {
        // QProcess::execute gives a negative number when mount cannot be started and otherwise its
        // exit code, so a missing command and a refused mount both come back as false.
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder})
            != 0)
            return false;
        m_folder = folder;
        return true;
    }
    // Must run before the temporary folder is removed, since a mount point cannot be deleted. The
    // tests declare the QTemporaryDir first and the SmallDisk second, and locals are destroyed in
    // reverse order.
    ~SmallDisk()
    {
        if (!m_folder.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }

private:
    // Set only after a mount that worked; while it is empty the destructor has nothing to unmount.
    QString m_folder;
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name plus _data
// fills a table. The two names must change together, or the test runs without its rows.
class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void whereEachBuildKeepsIt_data()
    {
        QTest::addColumn<SaveFilePlace>("place");
        QTest::addColumn<QByteArray>("rom");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("beside a ROM image")
            << SaveFilePlace::BesideRom << QByteArray("/games/Pokemon FireRed.gba")
            << QByteArray("/games/Pokemon FireRed.sav");
        QTest::newRow("beside an archive, its name less the last suffix")
            << SaveFilePlace::BesideRom << QByteArray("/games/ruby.v1.1.zip")
            << QByteArray("/games/ruby.v1.1.sav");
        QTest::newRow("a name with no suffix")
            << SaveFilePlace::BesideRom << QByteArray("/games/emerald")
            << QByteArray("/games/emerald.sav");
        // Only the ROM's file name counts for this place: /games is dropped, and .vba is looked
        // for below the home folder handed in.
        QTest::newRow("the old release's home folder")
            << SaveFilePlace::EmulatorHome << QByteArray("/games/ruby.zip")
            << QByteArray("/home/u/.vba/ruby.sav");
        QTest::newRow("not known")
            << SaveFilePlace::NotKnown << QByteArray("/games/ruby.gba") << QByteArray("");
        // The emulator makes the name from the ROM's bytes: a Latin-1 name is not valid UTF-8,
        // and no text conversion may put U+FFFD's bytes in its place.
        QTest::newRow("a Latin-1 name")
            << SaveFilePlace::BesideRom << QByteArray("/games/caf\xe9-latin1.gba")
            << QByteArray("/games/caf\xe9-latin1.sav");
        QTest::newRow("a Latin-1 name, in the home folder")
            << SaveFilePlace::EmulatorHome << QByteArray("/j\xe4ger/caf\xe9.v2.gba")
            << QByteArray("/home/u/.vba/caf\xe9.v2.sav");
        // A hex escape takes in every hex digit that follows it, so the letter after it matters:
        // here it ends at the l of "le". A name going on with a to f or a digit would need its
        // literal split.
        QTest::newRow("a Latin-1 folder")
            << SaveFilePlace::BesideRom << QByteArray("/sp\xeale/ruby.gba")
            << QByteArray("/sp\xeale/ruby.sav");
#ifdef _WIN32
        QTest::newRow("a Windows path, in its own separators")
            << SaveFilePlace::BesideRom << QByteArray("C:\\games\\sub\\ruby.gba")
            << QByteArray("C:/games/sub/ruby.sav");
#endif
    }
    void whereEachBuildKeepsIt()
    {
        QFETCH(SaveFilePlace, place);
        QFETCH(QByteArray, rom);
        QFETCH(QByteArray, expected);
#ifdef _WIN32
        // Bytes that are not UTF-8 decode to U+FFFD, which encodes back to other bytes, so the
        // round trip tells such rows from the rest.
        if (QString::fromUtf8(rom).toUtf8() != rom)
            QSKIP("Windows names are UTF-16: a name of bytes that are not UTF-8 cannot be made "
                  "there");
#endif
        const FilePath save =
            saveFilePath(place, FilePath::ofBytes(rom), QStringLiteral("/home/u"));
        QCOMPARE(save.bytes(), expected);
        // The text form is compared with Qt's own decoding of the name; the exact bytes are
        // checked only through bytes().
        QCOMPARE(save.text(), QFile::decodeName(expected));
    }

    void sizesAndWhatTheySay_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<SaveFileSize>("kind");
        // 0 stands for a size with no clock to take off, not for an empty result.
        QTest::addColumn<int>("withoutClock");
        QTest::newRow("flash 64K") << 65536 << SaveFileSize::Flash64K << 0;
        QTest::newRow("flash 128K") << 131072 << SaveFileSize::Flash128K << 0;
        QTest::newRow("mGBA's flash 64K with its clock")
            << 65536 + 16 << SaveFileSize::Flash64KWithClock << 65536;
        QTest::newRow("mGBA's flash 128K with its clock")
            << 131072 + 16 << SaveFileSize::Flash128KWithClock << 131072;
        QTest::newRow("SRAM") << 32768 << SaveFileSize::Other << 0;
        QTest::newRow("EEPROM") << 8192 << SaveFileSize::Other << 0;
        // The sizes are matched exactly, not as ranges: one byte less than 131072 is already
        // Other.
        QTest::newRow("one byte short of flash 128K") << 131071 << SaveFileSize::Other << 0;
        QTest::newRow("empty") << 0 << SaveFileSize::Other << 0;
    }
    void sizesAndWhatTheySay()
    {
        QFETCH(int, size);
        QFETCH(SaveFileSize, kind);
        QFETCH(int, withoutClock);
        QTemporaryDir dir;
        const QString rom = dir.filePath(QStringLiteral("game.gba"));
        // Every file holds the same filler, so the kind can only come from the size. The ROM
        // itself is never made, and the look must work without it.
        writeFile(dir.filePath(QStringLiteral("game.sav")), QByteArray(size, '\xff'));
        const SaveFileLook look = lookForSaveFile(SaveFilePlace::BesideRom, rom, dir.path());
        QCOMPARE(look.path, dir.filePath(QStringLiteral("game.sav")));
        QCOMPARE(look.state.presence, SaveFileState::Presence::Present);
        // QCOMPARE wants the same type on both sides, hence the cast of the int column.
        QCOMPARE(look.state.size, std::int64_t(size));
        QCOMPARE(saveFileSize(look.state.size), kind);
        QCOMPARE(sizeWithoutClock(look.state.size), std::int64_t(withoutClock));
    }

    void lookFindsNoneOrCannotLook()
    {
        QTemporaryDir dir;
        const QString rom = dir.filePath(QStringLiteral("game.gba"));
        QCOMPARE(lookForSaveFile(SaveFilePlace::BesideRom, rom, dir.path()).state.presence,
                 SaveFileState::Presence::Absent);
        QCOMPARE(lookForSaveFile(SaveFilePlace::EmulatorHome, rom, dir.path()).state.presence,
                 SaveFileState::Presence::Absent); // no .vba folder at all
        const SaveFileLook unknown = lookForSaveFile(SaveFilePlace::NotKnown, rom, dir.path());
        QCOMPARE(unknown.state.presence, SaveFileState::Presence::NotLooked);
        QVERIFY(unknown.path.isEmpty());

        // A folder where the file would be, and a link that points at itself: root meets both.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("game.sav")));
        const SaveFileLook folder = lookForSaveFile(SaveFilePlace::BesideRom, rom, dir.path());
        QCOMPARE(folder.state.presence, SaveFileState::Presence::CouldNotLook);
        QVERIFY2(folder.reason.contains(QLatin1String("folder")), qPrintable(folder.reason));
#ifndef _WIN32 // QFile::link makes a shortcut there, not a symbolic link
        const QString loop = dir.filePath(QStringLiteral("loop.sav"));
        QVERIFY(QFile::link(loop, loop));
        // The look turns loop.zip into loop.sav, which resolves to itself without end. That has to
        // be told apart from Absent, although no file can be opened in either case.
        const SaveFileLook looped = lookForSaveFile(
            SaveFilePlace::BesideRom, dir.filePath(QStringLiteral("loop.zip")), dir.path());
        QCOMPARE(looped.state.presence, SaveFileState::Presence::CouldNotLook);
        QVERIFY(!looped.reason.isEmpty());
#endif
    }

    void mgbaSaveIsKeptAndCut_data()
    {
        QTest::addColumn<int>("flashBytes");
        QTest::newRow("flash 128K with the clock") << 131072;
        QTest::newRow("flash 64K with the clock") << 65536;
    }
    void mgbaSaveIsKeptAndCut()
    {
        QFETCH(int, flashBytes);
        QTemporaryDir dir;
        const QString sav = dir.filePath(QStringLiteral("game.sav"));
        const QByteArray original = mgbaSave(flashBytes);
        writeFile(sav, original);
        // Rights for the owner alone, narrower than a new file commonly gets, so that one of the
        // two files losing them shows in the comparison of permissions below.
        QFile::setPermissions(sav, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QCOMPARE(makeSaveFileReadableByVbam(sav), std::nullopt);
        QCOMPARE(readFile(sav), original.left(flashBytes));
        QCOMPARE(keptMgbaSavePath(sav), sav + QStringLiteral(".mgba"));
        QCOMPARE(readFile(keptMgbaSavePath(sav)), original);
        QCOMPARE(QFile::permissions(keptMgbaSavePath(sav)), QFile::permissions(sav));
        // The full listing also catches a temporary file left behind.
        QCOMPARE(contents(dir.path()), QStringList({"game.sav", "game.sav.mgba"}));

        // Done once: the file is now no mGBA save, and the kept one stays as it is.
        const std::optional<Failure> again = makeSaveFileReadableByVbam(sav);
        QVERIFY(again);
        QCOMPARE(readFile(keptMgbaSavePath(sav)), original);
        QCOMPARE(readFile(sav), original.left(flashBytes));
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("save");
        QTest::addColumn<QByteArray>("keptBefore"); // a .sav.mgba already there; "-": none
        QTest::addColumn<QString>("reason");        // a part of the message
        QTest::newRow("a .sav.mgba is already there")
            << mgbaSave(131072) << QByteArray("an older kept save") << "already there";
        // What counts is that the name is taken, not what the file holds. This is also why "-"
        // marks the rows with no kept file: an empty array here means a file of no bytes.
        QTest::newRow("an empty .sav.mgba is already there")
            << mgbaSave(65536) << QByteArray() << "already there";
        QTest::newRow("a save file of flash 128K alone")
            << QByteArray(131072, '\xff') << QByteArray("-") << "131072 bytes";
        QTest::newRow("an SRAM save") << QByteArray(32768, 'S') << QByteArray("-") << "32768 bytes";
    }
    void refusalsChangeNothing()
    {
        QFETCH(QByteArray, save);
        QFETCH(QByteArray, keptBefore);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString sav = dir.filePath(QStringLiteral("game.sav"));
        writeFile(sav, save);
        if (keptBefore != "-")
            writeFile(keptMgbaSavePath(sav), keptBefore);
        const QStringList before = contents(dir.path());

        const std::optional<Failure> failure = makeSaveFileReadableByVbam(sav);
        QVERIFY(failure);
        QVERIFY2(failure->message().contains(reason), qPrintable(failure->message()));
        QVERIFY2(failure->message().contains(QLatin1String("Nothing was changed")),
                 qPrintable(failure->message()));
        QCOMPARE(readFile(sav), save);
        if (keptBefore != "-")
            QCOMPARE(readFile(keptMgbaSavePath(sav)), keptBefore);
        QCOMPARE(contents(dir.path()), before);
    }

    // A full disk, met when the copy is kept or when the cut file is written.
    void fullDiskLeavesTheSaveAsItWas_data()
    {
        // With 4 KiB pages the save of 131088 bytes takes 33 pages, 132 KiB. A 160k disk then has
        // 28 KiB left, too little for the copy. A 300k disk takes the copy, 264 KiB in all, and
        // has 36 KiB left, too little for the 128 KiB cut file.
        QTest::addColumn<QString>("diskSize");
        QTest::newRow("no room for the kept copy") << "160k";
        QTest::newRow("room for the kept copy, none for the cut file") << "300k";
    }
    void fullDiskLeavesTheSaveAsItWas()
    {
        QFETCH(QString, diskSize);
        if (!fixtures::runsAsRoot())
            QSKIP("mounting a small tmpfs needs root");
        QTemporaryDir dir;
        SmallDisk disk;
        if (!disk.mount(dir.path(), diskSize))
            QSKIP("this machine does not allow mounting a tmpfs");
        const QString sav = dir.filePath(QStringLiteral("game.sav"));
        const QByteArray original = mgbaSave(131072);
        writeFile(sav, original);

        const std::optional<Failure> failure = makeSaveFileReadableByVbam(sav);
        QVERIFY(failure);
        QVERIFY2(failure->message().contains(QDir::toNativeSeparators(sav)),
                 qPrintable(failure->message()));
        QCOMPARE(readFile(sav), original);
        // In the second row the copy was already complete when the write failed, so it has to be
        // taken away again.
        QCOMPARE(contents(dir.path()), QStringList({"game.sav"}));
    }

    void empty128KSaveIsOnlyEverANewFile()
    {
        QTemporaryDir dir;
        const QString sav = dir.filePath(QStringLiteral("game.sav"));
        QCOMPARE(makeEmpty128KSaveFile(sav), std::nullopt);
        QCOMPARE(readFile(sav), QByteArray(131072, '\xff'));
        QCOMPARE(contents(dir.path()), QStringList({"game.sav"}));

        // Over a file that is there, and over a link to a file that is not: refused.
        writeFile(sav, "the player's game");
        const QString linked = dir.filePath(QStringLiteral("linked.sav"));
        const QString target = dir.filePath(QStringLiteral("target"));
        QVERIFY(QFile::link(target, linked));
        // QFile::exists follows a link and says no for one whose target is missing, so the refusal
        // must rest on the name itself being taken. Otherwise the new save would be written
        // through the link, which the check of target below would show.
        for (const QString &path : {sav, linked}) {
            const std::optional<Failure> failure = makeEmpty128KSaveFile(path);
            QVERIFY(failure);
            QVERIFY2(failure->message().contains(QLatin1String("already there")),
                     qPrintable(failure->message()));
        }
        QCOMPARE(readFile(sav), QByteArray("the player's game"));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(contents(dir.path()), QStringList({"game.sav", "linked.sav"}));

        // In a folder that is not there.
        QVERIFY(makeEmpty128KSaveFile(dir.filePath(QStringLiteral("gone/game.sav"))));
        // The missing folder is not made on the way.
        QCOMPARE(contents(dir.path()), QStringList({"game.sav", "linked.sav"}));
    }

    void empty128KSaveOnAFullDiskLeavesNoFile()
    {
        if (!fixtures::runsAsRoot())
            QSKIP("mounting a small tmpfs needs root");
        QTemporaryDir dir;
        SmallDisk disk;
        // 64 KiB is half of the 131072 bytes to write: the file can be created but not filled, and
        // the partly written one must not stay.
        if (!disk.mount(dir.path(), QStringLiteral("64k")))
            QSKIP("this machine does not allow mounting a tmpfs");
        const std::optional<Failure> failure =
            makeEmpty128KSaveFile(dir.filePath(QStringLiteral("game.sav")));
        QVERIFY(failure);
        QCOMPARE(contents(dir.path()), QStringList());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it,
// or the class's meta-object functions are missing at link time.
TAMSEL_TEST_MAIN(TestSaveFile)
#include "tst_savefile.moc"
