// A settings file that another program holds open (as an emulator may while it runs): on
// Windows the hold stops the replace, whatever it shares (measured under Wine), and then the
// message says so and names the likely holder, the file is as it was and nothing is left
// beside it; elsewhere a hold stops nothing. The holder is this program started again with
// --hold.
#include "files/replace.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace tamsel;

namespace {

// Holds `path` open with the share mode named until a line comes on standard input.
int hold(const QString &path, const QString &share)
{
#ifdef _WIN32
    DWORD mode = 0;
    if (share.contains(QLatin1String("read")))
        mode |= FILE_SHARE_READ;
    if (share.contains(QLatin1String("write")))
        mode |= FILE_SHARE_WRITE;
    if (share.contains(QLatin1String("delete")))
        mode |= FILE_SHARE_DELETE;
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                        GENERIC_READ, mode, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 1;
#else
    Q_UNUSED(share);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
#endif
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
#ifdef _WIN32
    ::CloseHandle(handle);
#endif
    return 0;
}

} // namespace

class TestReplaceInUse : public QObject {
    Q_OBJECT

private slots:
    void aFileHeldOpenElsewhere_data()
    {
        QTest::addColumn<QString>("share");
        QTest::addColumn<bool>("refusedOnWindows");
        QTest::addRow("sharing nothing") << "none" << true;
        QTest::addRow("sharing reading") << "read" << true;
        QTest::addRow("sharing reading and writing") << "read write" << true;
        QTest::addRow("sharing its deletion too") << "read write delete" << true;
    }
    void aFileHeldOpenElsewhere()
    {
        QFETCH(QString, share);
        QFETCH(bool, refusedOnWindows);
#ifdef _WIN32
        const bool refused = refusedOnWindows;
#else
        const bool refused = false;
        Q_UNUSED(refusedOnWindows);
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("vba-over.ini"));
        const QByteArray old = "[AXVE]\r\nsaveType=1\r\n";
        const QByteArray replacement = "[AXVE]\r\nsaveType=3\r\n";
        fixtures::writeFile(path, old);

        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--hold"), path, share});
        QVERIFY(holder.waitForStarted(10000));
        while (!holder.canReadLine())
            QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        const std::optional<Failure> failure =
            replaceFile(path, std::string_view(replacement.constData(), replacement.size()));
        holder.write("done\n");
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);

        if (refused) {
            QVERIFY(failure);
            const QString message = failure->message();
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
            QVERIFY2(message.contains(QLatin1String("close the emulator and try again")),
                     qPrintable(message));
            QVERIFY2(message.endsWith(QLatin1String("try again. Nothing was changed.")),
                     qPrintable(message));
            QCOMPARE(fixtures::readFile(path), old);
        } else {
            QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
            QCOMPARE(fixtures::readFile(path), replacement);
        }
        QCOMPARE(fixtures::contents(dir.path()), QStringList{QStringLiteral("vba-over.ini")});
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0) {
        QCoreApplication app(argc, argv);
        const QStringList arguments = QCoreApplication::arguments();
        return hold(arguments.at(2), arguments.at(3));
    }
    QCoreApplication app(argc, argv);
    TestReplaceInUse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replaceinuse.moc"
