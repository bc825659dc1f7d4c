// Cancel in the Check Folder window, pressed while the readers are in the middle of a folder far
// too large to be read by then: the rows read before it stay, every one a ROM read whole, and
// the readers stop soon after, their threads joined.
#include "../check/checkroms.h"
#include "fixtures.h"
#include "frmcheck.h"
#include "windowfixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using checkroms::image;
using checkroms::put;
using tamsel::frmCheck;

constexpr qint64 romSize = 8 << 20;

class TestCheckWindowCancel : public QObject {
    Q_OBJECT

private slots:
    void cancelKeepsTheRowsReadAndStops()
    {
        fixtures::WindowFixture f;
        fixtures::writeFile(f.work.ini(), "");
        // 1000 ROMs of 8 MiB, every other one in an archive: far more than is read by the
        // time Cancel is pressed, yet made in a moment, as the images are mostly zeros (the
        // plain ones holes).
        const QString folder = f.work.path("many");
        QByteArray rom = image("GAME", "AXVE", "SRAM_V113");
        const QString archive = f.work.path("game.zip");
        QVERIFY(
            fixtures::writeZip(archive, {{"game.gba", rom + QByteArray(romSize - rom.size(), 0)}}));
        QVERIFY(QDir().mkpath(folder));
        constexpr int roms = 1000;
        for (int i = 0; i < roms; i += 2) {
            const QString name = folder + QStringLiteral("/g%1").arg(i, 4, 10, QLatin1Char('0'));
            QVERIFY(QFile::copy(archive, name + ".zip"));
            QFile plain(name + ".gba");
            QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write(rom) == rom.size()
                    && plain.resize(romSize));
        }

        f.ui.answer(folder);
        f.window.findChild<QAction *>("mnuFileCheck")->trigger();
        auto *check = f.window.findChild<frmCheck *>("frmCheck");
        QVERIFY(check && check->reading());
        QTRY_VERIFY_WITH_TIMEOUT(check->model().rowCount() >= 16 || !check->reading(), 20000);
        QVERIFY2(check->reading(), "the folder was read before Cancel could be pressed");
        const int shown = check->model().rowCount();

        QElapsedTimer sinceCancel;
        sinceCancel.start();
        check->cmdCancel->click();
        QTRY_VERIFY_WITH_TIMEOUT(!check->reading(), 20000);
        // The bound is 100 ms (bench/run measures it); here only a generous one, as
        // the suite may run under a sanitizer on a loaded machine.
        QVERIFY2(sinceCancel.elapsed() < 2000, qPrintable(QString::number(sinceCancel.elapsed())));

        const std::vector<tamsel::CheckRow> &rows = check->model().rows();
        QVERIFY2(
            int(rows.size()) >= shown && int(rows.size()) < roms,
            qPrintable(QStringLiteral("%1 rows, %2 before Cancel").arg(rows.size()).arg(shown)));
        QCOMPARE(check->prgReading->value(), int(rows.size()));
        // No ROM left half read shows up as one that could not be read.
        QVERIFY(rows.front().verdict != tamsel::BuildVerdict::Unreadable);
        for (const tamsel::CheckRow &row : rows) {
            QCOMPARE(row.title, QStringLiteral("GAME"));
            QCOMPARE(row.verdict, rows.front().verdict);
        }
        QVERIFY2(check->lblStatus->text().contains("cancelled"),
                 qPrintable(check->lblStatus->text()));
        QVERIFY(!check->cmdCancel->isEnabled());
    }
};

QTEST_MAIN(TestCheckWindowCancel)
#include "tst_frmcheck_cancel.moc"
