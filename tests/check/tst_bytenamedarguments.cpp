// tamsel --check run as the real program with FOLDER, --settings FILE and --mgba FILE named by
// bytes that are not valid in the file-name encoding (Latin-1 on a UTF-8 system): the check
// walks that very folder, and the apply reads and writes those very files and keeps the copy
// beside the settings file under the same bytes. Messages and rows name them as the encoding
// reads them.
#ifdef _WIN32
#include "notonwindows.h"

TAMSEL_TEST_NOT_ON_WINDOWS("every name there is text, which the wide command line holds")
#else
#include "checkroms.h"
#include "fixtures.h"
#include "headlessrun.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using checkroms::image;
using fixtures::Run;

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel");
}

bool putBytes(const QByteArray &path, const QByteArray &bytes)
{
    std::FILE *out = std::fopen(path.constData(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out)
                         == std::size_t(bytes.size());
    return std::fclose(out) == 0 && written;
}

// The file's bytes; "(none)" where it cannot be opened.
QByteArray bytesOf(const QByteArray &path)
{
    std::FILE *in = std::fopen(path.constData(), "rb");
    if (!in)
        return "(none)";
    QByteArray bytes;
    char piece[4096];
    while (const std::size_t n = std::fread(piece, 1, sizeof piece, in))
        bytes.append(piece, qsizetype(n));
    std::fclose(in);
    return bytes;
}

// The names in a folder, by their bytes.
QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *d = ::opendir(folder.constData())) {
        while (const dirent *e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                names << QByteArray(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The CSV report's rows (no comma before the third field here): the path, and the rest.
QList<QPair<QString, QString>> rowsOf(const QByteArray &csv)
{
    QList<QPair<QString, QString>> rows;
    const QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            rows.append(
                {lines[i].section(QLatin1Char(','), 0, 0), lines[i].section(QLatin1Char(','), 1)});
    return rows;
}

const QByteArray latin1 = "caf\xe9";

// Ruby's clock and flash lost to an EEPROM line.
const QByteArray ruby = image("POKEMON RUBY", "AXVE", "FLASH1M_V103 SIIRTC_V001");
const QByteArray settings = "; my own notes\n[AXVE]\nsaveType=1\nuseBios=1\n";
const QByteArray applied =
    "; my own notes\n[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\nuseBios=1\n";
const QByteArray config = "[ports.qt]\nshowLibrary=1\n";

} // namespace

class TestByteNamedArguments : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_root; // m_dir by its bytes

    // Makes the folder `name` below the root, by its bytes; false where the file system
    // refuses the name.
    bool makeFolder(const QByteArray &name)
    {
        return ::mkdir((m_root + '/' + name).constData(), 0700) == 0 || errno == EEXIST;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = QFile::encodeName(m_dir.path());
        if (QFile::encodeName(QFile::decodeName(latin1)) == latin1)
            QSKIP("the file-name encoding holds Latin-1 bytes: every argument is its text");
        if (!makeFolder(latin1))
            QSKIP(qPrintable(QStringLiteral("the file system refuses a name of Latin-1 bytes (%1)")
                                 .arg(qt_error_string(errno))));
    }

    void cleanupTestCase()
    {
        // QTemporaryDir removes names as text, which cannot give these.
        ::nftw(
            m_root.constData(),
            [](const char *path, const struct stat *, int, struct FTW *) {
                return std::remove(path);
            },
            16, FTW_DEPTH | FTW_PHYS);
    }

    void init() { TestEnvironment::instance().clearStore(); }

    // The folder given by its bytes, in either form of the option and relative or not, is
    // checked as the same ROM in a plain folder is: the same row, named as the encoding reads
    // it, the same messages and the same exit status.
    void checksTheFolderByItsBytes_data()
    {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<bool>("relative");
        QTest::newRow("--check FOLDER, absolute") << false << false;
        QTest::newRow("--check=FOLDER, relative") << true << true;
    }
    void checksTheFolderByItsBytes()
    {
        QFETCH(bool, attached);
        QFETCH(bool, relative);
        QVERIFY(makeFolder("plain"));
        QVERIFY(putBytes(m_root + "/plain/ruby.gba", ruby));
        QVERIFY(putBytes(m_root + '/' + latin1 + "/ruby.gba", ruby));
        QVERIFY(putBytes(m_root + "/vba-over.ini", settings));
        const auto run = [&](const QByteArray &folder) {
            const QByteArray given = relative ? folder : m_root + '/' + folder;
            QList<QByteArray> arguments;
            if (attached)
                arguments << "--check=" + given;
            else
                arguments << "--check" << given;
            arguments << "--settings" << m_root + "/vba-over.ini"
                      << "--format"
                      << "csv"
                      << "--emulator"
                      << "vba-1.8";
            return fixtures::runWithoutDisplay(program(), arguments,
                                               relative ? m_root : QByteArray());
        };
        const Run plain = run("plain");
        const Run named = run(latin1);
        QCOMPARE(plain.exitCode, 1); // the section is wrong for Ruby
        QCOMPARE(named.exitCode, plain.exitCode);
        QCOMPARE(named.err, plain.err);
        const auto plainRows = rowsOf(plain.out);
        const auto namedRows = rowsOf(named.out);
        QCOMPARE(plainRows.size(), 1);
        QCOMPARE(namedRows.size(), 1);
        const QByteArray romPath = (relative ? QByteArray() : m_root + '/') + latin1 + "/ruby.gba";
        QCOMPARE(namedRows.first().first, QFile::decodeName(romPath));
        QCOMPARE(namedRows.first().second, plainRows.first().second);
    }

    // --apply with the settings file and mGBA's file named by their bytes: those very files
    // are written, the copy is kept beside the settings file under its bytes, and no file
    // comes under a name the encoding made up. A missing one is named as the encoding reads it.
    void appliesToTheFilesByTheirBytes()
    {
        const QByteArray folder = m_root + "/apply " + latin1;
        QVERIFY(makeFolder("apply " + latin1));
        QVERIFY(makeFolder("apply " + latin1 + "/roms"));
        QVERIFY(putBytes(folder + "/roms/ruby.gba", ruby));
        const QByteArray ini = folder + "/vba-over-" + latin1 + ".ini";
        const QByteArray mgba = folder + "/config-" + latin1 + ".ini";
        QVERIFY(putBytes(ini, settings));
        QVERIFY(putBytes(mgba, config));
        const QList<QByteArray> arguments{"--check", folder + "/roms", "--apply", "--settings",
                                          ini,       "--mgba",         mgba,      "--emulator",
                                          "vbam-2.2"};
        const Run run = fixtures::runWithoutDisplay(program(), arguments, QByteArray());
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray("AXVE POKEMON RUBY: rtcEnabled=1 flashSize=131072 saveType=3\n"
                                     "AXVE POKEMON RUBY: mGBA's override savetype=FLASH1M "
                                     "hardware=1\n"));
        QCOMPARE(bytesOf(ini), applied);
        QCOMPARE(bytesOf(ini + ".before-apply"), settings);
        QCOMPARE(bytesOf(mgba), config + "[override.AXVE]\nsavetype=FLASH1M\nhardware=1\n");
        const QByteArray iniName = "vba-over-" + latin1 + ".ini";
        QCOMPARE(namesIn(folder), (QList<QByteArray>{"config-" + latin1 + ".ini", "roms", iniName,
                                                     iniName + ".before-apply"}));

        // Gone, for a build that needs a section: the notice names it as the encoding reads
        // it, and the apply makes it by its bytes, with no copy of a file that was not there.
        QVERIFY(::unlink(ini.constData()) == 0);
        QVERIFY(::unlink((ini + ".before-apply").constData()) == 0);
        QList<QByteArray> forVba18 = arguments;
        forVba18.last() = "vba-1.8";
        const Run missing = fixtures::runWithoutDisplay(program(), forVba18, QByteArray());
        QCOMPARE(missing.err, "tamsel: the settings file " + QFile::decodeName(ini).toUtf8()
                                  + " does not exist, so every ROM is judged as having no "
                                    "section.\nAXVE POKEMON RUBY: rtcEnabled=1 flashSize=131072 "
                                    "saveType=3\n");
        QCOMPARE(missing.exitCode, 0);
        QCOMPARE(bytesOf(ini), "[AXVE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n");
        QCOMPARE(namesIn(folder),
                 (QList<QByteArray>{"config-" + latin1 + ".ini", "roms", iniName}));
    }
};

TAMSEL_TEST_MAIN(TestByteNamedArguments)

#include "tst_bytenamedarguments.moc"
#endif
