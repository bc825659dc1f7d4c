// ROMs and archives in folders named in other scripts (outside any 8-bit code page): the folder
// check finds and reads each, and names it by its native path; File > Open opens each.
#include "checkroms.h"
#include "fixtures.h"
#include "frmmain.h"
#include "headlessrun.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using checkroms::image;
using checkroms::put;
using checkroms::putZip;

namespace {

struct Named {
    const char *path; // below the folder
    QByteArray code;
    bool zipped;
};

const Named games[] = {
    {"日本/flash128.gba", "ZZJA", false},
    {"Jeux été/zipped.zip", "ZZFR", true},
    {"Ελληνικά/παιχνίδι.gba", "ZZGR", false},
    {"plain/x.gba", "ZZPL", false},
};

// path -> the CSV report's row, whose first fields (path, code, title) hold no comma here.
QMap<QString, QString> rowsByPath(const QByteArray &csv)
{
    QMap<QString, QString> rows;
    const QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.isEmpty())
            rows.insert(line.section(QLatin1Char(','), 0, 0), line);
    }
    return rows;
}

} // namespace

class TestNonAnsiNames : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString folder() const { return m_dir.filePath(QStringLiteral("roms")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const Named &game : games) {
            const QString path = folder() + QLatin1Char('/') + QString::fromUtf8(game.path);
            // A title that begins with a save library's name: read from byte 0 on, it counts.
            const QByteArray rom = image("FLASH WRITER", game.code, "FLASH1M_V103");
            if (game.zipped)
                putZip(path, rom);
            else
                put(path, rom);
        }
        fixtures::writeFile(m_dir.filePath(QStringLiteral("vba-over.ini")), "");
    }

    void theCheckFindsAndReadsEach()
    {
        const fixtures::Run run = fixtures::runWithoutDisplay(
            QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel"),
            {QStringLiteral("--check"), folder(), QStringLiteral("--settings"),
             m_dir.filePath(QStringLiteral("vba-over.ini")), QStringLiteral("--format"),
             QStringLiteral("csv"), QStringLiteral("--emulator"), QStringLiteral("vbam-next")});
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, run.err.constData());
        const QMap<QString, QString> rows = rowsByPath(run.out);
        QCOMPARE(rows.size(), qsizetype(std::size(games)));
        for (const Named &game : games) {
            const QString path = QDir::toNativeSeparators(folder() + QLatin1Char('/')
                                                          + QString::fromUtf8(game.path));
            const QString row = rows.value(path);
            QVERIFY2(!row.isEmpty(),
                     qPrintable(path + QStringLiteral(" in ") + QString::fromUtf8(run.out)));
            QCOMPARE(row.section(QLatin1Char(','), 1, 2),
                     QString::fromLatin1(game.code) + QStringLiteral(",FLASH WRITER"));
            // The scan reads the image from its first byte on: the title is a FLASH name too.
            QVERIFY2(row.contains(QLatin1String("Flash 64K"))
                         && row.contains(QLatin1String("the title FLASH")),
                     qPrintable(row));
        }
    }

    void fileOpenOpensEach()
    {
        TestEnvironment::instance().clearStore();
        fixtures::storeLocation(m_dir.filePath(QStringLiteral("vba-over.ini")));
        for (const Named &game : games) {
            ScriptedUserInterface ui;
            tamsel::frmMain window(ui);
            ui.answer(folder() + QLatin1Char('/') + QString::fromUtf8(game.path));
            window.mnuFileOpen_Click();
            QCOMPARE(window.Label2->text(), QString::fromLatin1(game.code));
            QCOMPARE(window.Label1->text(), QStringLiteral("FLASH WRITER"));
        }
    }
};

TAMSEL_TEST_MAIN(TestNonAnsiNames)
#include "tst_nonansinames.moc"
