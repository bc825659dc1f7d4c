// A file replaced through a new one beside it: the bytes land in the file a link names, the old
// file's permissions stay, nothing else is left in the folder, and a replacement that is not
// committed changes nothing.
#include "files/replace.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamsel;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void write(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList names(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestReplace : public QObject {
    Q_OBJECT

private slots:
    void theFileTheNameLeadsToIsReplaced_data()
    {
        QTest::addColumn<QString>("given");   // the name the replace is given
        QTest::addColumn<QString>("written"); // the file that must hold the new bytes
        QTest::addColumn<bool>("existed");
        QTest::addColumn<QStringList>("after"); // the folder's names afterwards
        QTest::addColumn<int>("umask");

        const QStringList both{"link.ini", "vba-over.ini"};
        const QStringList one{"vba-over.ini"};
        QTest::newRow("a file") << "vba-over.ini"
                                << "vba-over.ini" << true << one << 022;
        QTest::newRow("a file, the umask taking the group's bits")
            << "vba-over.ini"
            << "vba-over.ini" << true << one << 077;
        QTest::newRow("a link to a file") << "link.ini"
                                          << "vba-over.ini" << true << both << 022;
        QTest::newRow("a link to a file not there yet") << "link.ini"
                                                        << "vba-over.ini" << false << both << 022;
        QTest::newRow("no file yet") << "vba-over.ini"
                                     << "vba-over.ini" << false << one << 022;
        QTest::newRow("no file yet, another umask") << "vba-over.ini"
                                                    << "vba-over.ini" << false << one << 027;
    }
    void theFileTheNameLeadsToIsReplaced()
    {
        TAMSEL_SKIP_ON_WINDOWS("its cases are Unix permissions, the umask and symbolic links");
        QFETCH(QString, given);
        QFETCH(QString, written);
        QFETCH(bool, existed);
        QFETCH(QStringList, after);
        QFETCH(int, umask);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(written);
        if (existed)
            write(target, "[AXVE]\r\nsaveType=1\r\n", 0640);
        if (given != written)
            QVERIFY(QFile::link(written, dir.filePath(given)));
        const auto before = ::umask(mode_t(umask));
        const auto restore = qScopeGuard([before] { ::umask(before); });

        const QByteArray bytes = "[AXVE]\r\nsaveType=3\r\nflashSize=131072\r\n";
        const std::optional<Failure> failure =
            replaceFile(dir.filePath(given), std::string_view(bytes.constData(), bytes.size()));
        QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
        QCOMPARE(readAll(target), bytes);
        QCOMPARE(modeOf(target), existed ? mode_t(0640) : mode_t(0666 & ~mode_t(umask)));
        if (given != written)
            QCOMPARE(QFile::symLinkTarget(dir.filePath(given)), target);
        QCOMPARE(names(dir.path()), after);
    }

    // A replacement dropped before commit, after a write or instead of one, leaves the file as
    // it was and nothing beside it.
    void aReplacementNotCommittedChangesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("vba-over.ini");
        const QByteArray old = "; kept\r\n[AXVE]\r\nsaveType=1\r\n";
        write(path, old, 0644);
        {
            PendingReplacement replacement(path);
            QVERIFY(!replacement.write("[AXVE]\r\nsaveType=3\r\n"));
        }
        QCOMPARE(readAll(path), old);
        QCOMPARE(names(dir.path()), QStringList{"vba-over.ini"});

        PendingReplacement unwritten(path);
        const std::optional<Failure> failure = unwritten.commit();
        QVERIFY(failure);
        QVERIFY2(failure->message().contains(QDir::toNativeSeparators(path)),
                 qPrintable(failure->message()));
        QCOMPARE(readAll(path), old);
    }

    // Run as root (as "sudo tamsel --check ... --apply" is), a file of another user keeps its
    // owner, group and mode, a read-only one and one with the set-group bit included.
    void theOwnerGroupAndModeStay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0644") << 0644;
        QTest::newRow("read-only") << 0444;
        QTest::newRow("private") << 0600;
        QTest::newRow("set-group") << 02664;
    }
    void theOwnerGroupAndModeStay()
    {
        QFETCH(int, mode);
#ifdef _WIN32
        Q_UNUSED(mode);
        QSKIP("Windows keeps no Unix owner, group or mode");
#else
        if (::geteuid() != 0)
            QSKIP("only root may give a file to another user");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("vba-over.ini");
        write(path, "[AXVE]\r\nsaveType=1\r\n", 0644);
        const QByteArray name = QFile::encodeName(path);
        QCOMPARE(::chown(name.constData(), 4321, 4322), 0);
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        const QByteArray bytes = "[AXVE]\r\nsaveType=3\r\n";
        const std::optional<Failure> failure =
            replaceFile(path, std::string_view(bytes.constData(), bytes.size()));
        QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
        QCOMPARE(readAll(path), bytes);
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(4321));
        QCOMPARE(st.st_gid, gid_t(4322));
        QCOMPARE(st.st_mode & 07777, mode_t(mode));
        QCOMPARE(names(dir.path()), QStringList{"vba-over.ini"});
#endif
    }

    // A marked new file a killed run left beside the file goes with the next write of it; a
    // name that could be the user's, or another file's new file, stays.
    void aKilledRunsNewFileGoesAndNothingElse()
    {
#ifdef _WIN32
        QSKIP("the replace writes through QSaveFile there, which makes no marked new file to "
              "clear");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("vba-over.ini");
        write(path, "[AXVE]\r\nsaveType=1\r\n", 0644);
        const QStringList left{"vba-over.ini.tamsel-0123abcd.new"};
        const QStringList stay{"vba-over.ini.backup",
                               "vba-over.ini.tamsel-0123abcd.new.txt",
                               "vba-over.ini.tamsel-0123ABCD.new",
                               "vba-over.ini.tamsel-123.new",
                               "other.ini.tamsel-0123abcd.new",
                               "vba-over.ini.XXXXXX"};
        for (const QString &name : left + stay)
            write(dir.filePath(name), "left\n", 0644);
        QVERIFY(!replaceFile(path, "[AXVE]\r\nsaveType=3\r\n"));
        QStringList expected = stay;
        expected << "vba-over.ini";
        expected.sort();
        QCOMPARE(names(dir.path()), expected);
    }

    // Another program's write between the read and the rename: the file is compared with the
    // bytes read once the new file is on the disk, and left alone where they differ. A read
    // torn by a writer (only the start of the file) counts as a change.
    void writesOnlyWhileTheFileIsAsRead_data()
    {
        QTest::addColumn<QByteArray>("read");   // what the writer read ("-": no file)
        QTest::addColumn<QByteArray>("onDisk"); // what is there at the rename ("-": no file)
        QTest::addColumn<bool>("written");
        const QByteArray file = "[AXVE]\r\nsaveType=1\r\n[BPEE]\r\nsaveType=3\r\n";
        QTest::newRow("as read") << file << file << true;
        QTest::newRow("no file, none made") << QByteArray("-") << QByteArray("-") << true;
        QTest::newRow("edited, same size")
            << file << QByteArray(file).replace("saveType=1", "saveType=2") << false;
        QTest::newRow("grown") << file << file + "[AXPE]\r\n" << false;
        QTest::newRow("a torn read") << file.left(12) << file << false;
        QTest::newRow("truncated") << file << QByteArray() << false;
        QTest::newRow("removed") << file << QByteArray("-") << false;
        QTest::newRow("made meanwhile") << QByteArray("-") << file << false;
    }
    void writesOnlyWhileTheFileIsAsRead()
    {
        QFETCH(QByteArray, read);
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("config.ini");
        if (onDisk != "-")
            write(path, onDisk, 0644);
        const std::string judged = read.toStdString();
        const QByteArray bytes = "[override.AXVE]\nsavetype=FLASH1M\n";
        bool changed = false;
        const std::optional<Failure> failure =
            replaceFileIfStill(path, read == "-" ? nullptr : &judged,
                               std::string_view(bytes.constData(), bytes.size()), changed);
        QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
        QCOMPARE(changed, !written);
        if (written)
            QCOMPARE(readAll(path), bytes);
        else if (onDisk == "-")
            QVERIFY(!QFile::exists(path));
        else
            QCOMPARE(readAll(path), onDisk);
        QCOMPARE(names(dir.path()).filter(".tamsel-"), QStringList());
    }

    // The folder would allow the rename, but the file itself may not be written.
    void aFileThatMayNotBeWrittenStays()
    {
        if (fixtures::runsAsRoot())
            QSKIP("root may write any file");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("vba-over.ini");
        const QByteArray old = "[AXVE]\r\nsaveType=1\r\n";
        write(path, old, 0444);
        const std::optional<Failure> failure = replaceFile(path, "[AXVE]\r\nsaveType=3\r\n");
        QVERIFY(failure);
        QVERIFY2(failure->message().contains(QLatin1String("is not writable")),
                 qPrintable(failure->message()));
        QCOMPARE(readAll(path), old);
        QCOMPARE(modeOf(path), mode_t(0444));
        QCOMPARE(names(dir.path()), QStringList{"vba-over.ini"});
    }
};

QTEST_GUILESS_MAIN(TestReplace)
#include "tst_replace.moc"
