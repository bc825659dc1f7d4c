// The ROM-identity read takes the title, the code and the header's fixed byte at 0xB2 in one read
// and nothing else of the image, counted by the kernel's per-thread I/O accounting.
#ifdef _WIN32
#include "notonwindows.h"

TAMSEL_TEST_NOT_ON_WINDOWS("it counts the reads in Linux's /proc/thread-self/io")
#else
#include "fixtures.h"
#include "rom/header.h"
#include "testenvironment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace tamsel;

namespace {

struct IoCounters {
    qint64 bytesRead = -1; // rchar: bytes handed out by read-like calls
    qint64 readCalls = -1; // syscr: read-like calls
    qint64 snapshotSize = 0;
};

// One read of /proc/thread-self/io; that read itself shows in the next snapshot.
IoCounters snapshot()
{
    IoCounters counters;
    const int fd = ::open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return counters;
    char text[1024];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return counters;
    text[n] = '\0';
    counters.snapshotSize = n;
    for (const QByteArray &line : QByteArray(text, n).split('\n')) {
        if (line.startsWith("rchar: "))
            counters.bytesRead = line.mid(7).toLongLong();
        else if (line.startsWith("syscr: "))
            counters.readCalls = line.mid(7).toLongLong();
    }
    return counters;
}

} // namespace

class TestRomReadSize : public QObject {
    Q_OBJECT

private slots:
    void readsOnlyTheHeaderFields()
    {
        if (snapshot().bytesRead < 0)
            QSKIP("no per-thread I/O accounting (/proc/thread-self/io) here");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("big.gba"));
        fixtures::writeRom(path, "POKEMON RUBY", "AXVE", 4 << 20);

        // Warm up once, so nothing the first call loads lazily is counted.
        QVERIFY(readRomIdentity(path).identity);

        const IoCounters before = snapshot();
        const RomReadResult result = readRomIdentity(path);
        const IoCounters after = snapshot();

        QVERIFY(result.identity);
        QCOMPARE(QByteArray::fromStdString(result.identity->title), QByteArray("POKEMON RUBY"));
        QCOMPARE(QByteArray::fromStdString(result.identity->code), QByteArray("AXVE"));
        QCOMPARE(result.identity->fixedByte, std::optional<unsigned char>(0x96));
        // Less the snapshot's own read of /proc: one call, the title, the code and the header's
        // fixed byte at 0xB2, nothing more.
        QCOMPARE(after.readCalls - before.readCalls - 1, qint64(1));
        QCOMPARE(after.bytesRead - before.bytesRead - before.snapshotSize,
                 qint64(tamsel::fixedByteOffset + 1 - tamsel::titleOffset));
    }
};

TAMSEL_TEST_MAIN(TestRomReadSize)
#include "tst_romreadsize.moc"
#endif
