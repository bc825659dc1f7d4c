// The Check Folder window at 200% on a 1280x1024 screen: it opens on the screen, however large
// the placement stored, and every button is on it, whole.
#include "../check/checkroms.h"
#include "fixtures.h"
#include "frmcheck.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

using checkroms::image;
using checkroms::put;
using tamsel::frmCheck;

// Opens the Check Folder window on a simulated small screen and measures it. main describes that
// screen in a file and sets the platform variables before the application exists, and the first
// test confirms they took effect, since the later measurements mean nothing without it. The
// fitting test stores a placement, opens the window through the main window's menu, waits until
// reading ends, then compares the frame with the screen and the controls with the window. Store
// and fixture are renewed for each data row, so no placement carries over.
class TestCheckScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::WindowFixture> m_f;

private slots:
    void init()
    {
        // The store is emptied before the main window is built, so the row with no placement
        // really opens with none.
        TestEnvironment::instance().clearStore();
        m_f = std::make_unique<fixtures::WindowFixture>();
    }
    void cleanup() { m_f.reset(); }

    void theScreenIsTheOneAskedFor()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        // Geometry is in logical pixels: at a ratio of 2 the screen measures 640x512, and
        // multiplying back gives 1280x1024.
        QCOMPARE(screen->geometry().size() * screen->devicePixelRatio(), QSize(1280, 1024));
        QCOMPARE(screen->devicePixelRatio(), 2.0);
    }

    void theWindowFitsTheScreen_data()
    {
        QTest::addColumn<QString>("placement"); // stored; empty for none
        QTest::newRow("as it first opens") << QString();
        QTest::newRow("a placement larger than the screen") << "-200,-100,3000,2000";
        QTest::newRow("a placement off the screen") << "5000,4000,600,400";
    }
    void theWindowFitsTheScreen()
    {
        QFETCH(QString, placement);
        // An empty placement writes no key at all, which is the first-run case. The others must be
        // stored before the menu action creates the window.
        if (!placement.isEmpty()) {
            QSettings store = TestEnvironment::store();
            store.setValue("Check/Placement", placement);
            store.sync();
        }
        const QString folder = m_f->work.path("roms");
        put(folder + "/ruby.gba", image("POKEMON RUBY", "AXVE", "FLASH1M_V103 SIIRTC_V001"));
        put(folder + "/sapphire.gba", image("POKEMON SAPP", "AXPE", "SRAM_V113"));
        // The answer is queued before the trigger, because the folder is asked for while the
        // action runs.
        m_f->ui.answer(folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        auto *check = m_f->window.findChild<frmCheck *>("frmCheck");
        QVERIFY(check);
        QTRY_VERIFY_WITH_TIMEOUT(!check->reading(), 20000);
        QVERIFY(QTest::qWaitForWindowExposed(check));

        const QRect screen = check->screen()->availableGeometry();
        // The frame is compared, not the client area, so a title bar or border off the screen
        // fails too. The bounds are logical: a stored width of 3000 has to come down to 640 or
        // less.
        QVERIFY2(screen.contains(check->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                .arg(check->frameGeometry().x())
                                .arg(check->frameGeometry().y())
                                .arg(check->frameGeometry().width())
                                .arg(check->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        const QList<QWidget *> controls = {
            check->cmdCancel, check->cmdSelectAttention, check->cmdApply,   check->cmdUndo,
            check->cmdClose,  check->chkAttention,       check->prgReading, check->tblRows};
        for (QWidget *control : controls) {
            // mapTo gives the control's corner in the window's coordinates, the same ones
            // check->rect() uses.
            const QRect at(control->mapTo(check, QPoint(0, 0)), control->size());
            QVERIFY2(control->isVisible() && check->rect().contains(at),
                     qPrintable(control->objectName()));
            // Whole: as wide as its words need.
            if (qobject_cast<QPushButton *>(control) || qobject_cast<QCheckBox *>(control))
                QVERIFY2(control->width() >= control->sizeHint().width(),
                         qPrintable(control->objectName()));
        }
    }
};

// A 1280x1024 offscreen screen shown at 200%, set before the application starts.
int main(int argc, char *argv[])
{
    TestEnvironment &environment = TestEnvironment::instance();
    const QString config = environment.home() + QStringLiteral("/screen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1280,
                         "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    // Closing flushes the buffered text, so the platform plugin finds the whole file when it opens
    // it by name.
    file.close();
#ifdef _WIN32
    // The platform's arguments are parted by ':', which a drive letter holds: the file is named
    // from its own folder there.
    QDir::setCurrent(environment.home());
    const QByteArray named = "screen.json";
#else
    const QByteArray named = QFile::encodeName(config);
#endif
    // Qt reads both variables while QApplication is constructed; set any later, they would leave
    // the screen and its scale unchanged.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + named);
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestCheckScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmcheck_screen.moc"
