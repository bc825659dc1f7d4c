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
