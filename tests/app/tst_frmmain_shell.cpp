// The main window's shell: start-up and shutdown with the stored placement, the location
// message, File > Setup, the controls' places, the menus, the status bar and the About window.
#include "fixtures.h"
#include "frmabout.h"
#include "frmmain.h"
#include "module1.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "twips.h"
#include "windowcontrols.h"

#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <functional>

using tamsel::frmMain;
namespace Module1 = tamsel::Module1;

namespace {

// The constructor's request for a location, compared word for word with what the scripted
// interface recorded, so any change to the wording in the window has to be made here too.
const QString chooseLocation =
    QStringLiteral("Click setup to choose the location of VBA-over.ini from File:Setup");

// QSettings cannot be copied. This works because the object returned by the call is built directly
// in the caller, so each use gets its own QSettings on the test store.
QSettings store()
{
    return TestEnvironment::store();
}

// A missing key and an empty value both come back as an empty string. Tests that must tell them
// apart ask contains() instead.
QString stored(const QString &key)
{
    return store().value(key).toString();
}

// The sync() writes the value out before returning, so a window constructed on the next line
// already finds it in the store.
void storeValue(const QString &key, const QString &value)
{
    QSettings s = store();
    s.setValue(key, value);
    s.sync();
}

// A twip is 1/1440 inch, so at 96 pixels per inch 15 twips make one pixel: px(1500) is 100. Most
// expected sizes here are multiples of 15 and convert without rounding.
int px(int twips)
{
    return tamsel::Twips(96).toPixels(twips);
}

// Places the window's outer frame, as a user moving and sizing it would.
void placeOuter(QWidget &w, const QRect &outer)
{
    // For a top-level window move() places the outer frame, but resize() sets the area inside it.
    // The difference between the two geometries is the decoration, which has to come off the
    // wanted size: an outer 400 x 400 with 4 x 24 of frame needs resize(396, 376).
    const QSize frame = w.frameGeometry().size() - w.geometry().size();
    w.move(outer.topLeft());
    w.resize(outer.size() - frame);
}

// Runs `check` on the About window once it is shown modally, then closes it with `close`.
void whenAboutShows(const std::function<void(frmAbout *)> &check,
                    const std::function<void(frmAbout *)> &close)
{
    // The About window blocks its opener in a nested event loop, so this must be called before the
    // action that opens it; the zero timer then fires inside that loop. The functions are captured
    // by copy because whenAboutShows has returned by that time.
    QTimer::singleShot(0, [=] {
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        // A failure here leaves just this lambda, with neither function run, and the calling test
        // carries on. That is why callers keep a flag or a counter to prove that their check ran
        // to its end.
        QVERIFY2(about, "the About window is not the active modal window");
        check(about);
        // A failed comparison inside check returns from check alone, so the window is still closed
        // and the blocked test can go on.
        close(about);
    });
}

} // namespace

// Each test builds its own frmMain on a ScriptedUserInterface, which records messages and file
// dialogs and supplies prepared answers, so nothing waits for a person. What passes from one
// window to the next goes through the settings store, and several tests build a second window to
// prove that. Functions ending in _data supply the rows for the test of the same name.
class TestShell : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. Clearing the
    // store keeps a placement saved by one test from moving the window of the next.
    void init()
    {
        TestEnvironment::instance().clearStore();
        // With a location stored, the constructor has no reason to ask for one, so tests on other
        // subjects start with an empty message list.
        storeValue(QStringLiteral("location/vblocation"), QStringLiteral("/nowhere/vba-over.ini"));
    }

    void firstStartAsksForSetupBeforeTheWindowShows()
    {
        // Removes the location that init() has just stored, which leaves a truly empty store.
        TestEnvironment::instance().clearStore();
        ScriptedUserInterface ui;
        frmMain w(ui);
        // Checked before show(), so the message must come from the constructor.
        QCOMPARE(ui.messages, QStringList{chooseLocation});
        QVERIFY(!w.isVisible());
        // Nothing stored: the file the default build reads, still not stored.
        QCOMPARE(fixtures::record(w).settingsPath,
                 QDir::toNativeSeparators(fixtures::startingFile()));
        // The default path is used for this run without being written, so a later start still
        // counts as having no location.
        QVERIFY(!TestEnvironment::store().contains(QStringLiteral("location/vblocation")));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tamsel"));
        const QList<QSize> iconSizes = w.windowIcon().availableSizes();
        QVERIFY(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)));
        w.show();
        // The defaults of 1000, 1000, 6500 and 6500 twips describe the outer frame, title bar
        // included, hence frameGeometry() rather than geometry().
        QCOMPARE(w.frameGeometry(), QRect(px(1000), px(1000), px(6500), px(6500)));
        // Nothing else changed the members.
        QCOMPARE(fixtures::record(w).hasSection, false);
        QCOMPARE(fixtures::record(w).sectionLine, 0);
        QCOMPARE(fixtures::record(w).chosenRom, QString());
    }

    void mainMakesAndShowsTheMainWindow()
    {
        Module1::Main();
        QVERIFY(Module1::mainform);
        QVERIFY(Module1::mainform->isVisible());
        QCOMPARE(fixtures::record(*Module1::mainform).settingsPath,
                 QStringLiteral("/nowhere/vba-over.ini"));
        // QPointer turns null when its object is destroyed, so the test can watch the deletion
        // without touching a dead window. The retrying check below keeps the event loop running,
        // which a deferred deletion needs.
        QPointer<frmMain> window = Module1::mainform;
        fixtures::trigger(*window, "mnuFileExit");
        QTRY_VERIFY(window.isNull()); // unloaded and gone
    }

    // Two About windows are made non-modal so that both can stand open beside the main window.
    // They are children of w, which deletes them when it goes.
    void unloadClosesOtherWindowsFirst()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        auto *first = new frmAbout(&w);
        auto *second = new frmAbout(&w);
        first->setModal(false);
        second->setModal(false);
        first->show();
        second->show();
        QList<QObject *> closed;
        // Each window's address is captured by value, because the loop variable is gone when the
        // signal arrives; the list is shared by reference.
        for (frmAbout *about : {first, second})
            connect(about, &QDialog::finished, this, [&closed, about] { closed << about; });
        w.close();
        // The last window opened is the first to close. Comparing the whole list also proves that
        // each one finished exactly once.
        QCOMPARE(closed, (QList<QObject *>{second, first}));
        QVERIFY(!first->isVisible() && !second->isVisible());
    }

    void emptyStoredLocationActsLikeAMissingOne()
    {
        // The key now exists with an empty value, unlike in the first-start test where it is
        // absent. Both must lead to the same message.
        storeValue(QStringLiteral("location/vblocation"), QString());
        ScriptedUserInterface ui;
        frmMain w(ui);
        QCOMPARE(ui.messages, QStringList{chooseLocation});
    }

    void storedLocationBecomesInipathSilently()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(fixtures::record(w).settingsPath, QStringLiteral("/nowhere/vba-over.ini"));
    }

    void placementRoundTrips_data()
    {
        QTest::addColumn<QRect>("placement");
        // In pixels the rows are (160, 80, 480, 360) and (-200, -100, 400, 300). The second proves
        // that negative positions are stored and restored without being pulled back onto the
        // screen.
        QTest::newRow("moved and resized") << QRect(px(2400), px(1200), px(7200), px(5400));
        QTest::newRow("left of and above the screen")
            << QRect(px(-3000), px(-1500), px(6000), px(4500));
    }
    void placementRoundTrips()
    {
        QFETCH(QRect, placement);
        {
            // The inner block destroys the first window before the store is read and the second
            // window is built, so the placement can reach the second one through the store alone.
            ScriptedUserInterface ui;
            frmMain w(ui);
            w.show();
            placeOuter(w, placement);
            // Confirms that the window really took the placement; otherwise a refusal by the
            // platform would look like a saving error further down.
            QCOMPARE(w.frameGeometry(), placement);
            fixtures::trigger(w, "mnuFileExit");
            QVERIFY(!w.isVisible());
        }
        const tamsel::Twips twips(96);
        // Values are stored as decimal text in twips: a left edge of 160 pixels becomes "2400".
        QCOMPARE(stored("Settings/MainLeft"), QString::number(twips.fromPixels(placement.x())));
        QCOMPARE(stored("Settings/MainTop"), QString::number(twips.fromPixels(placement.y())));
        QCOMPARE(stored("Settings/MainWidth"),
                 QString::number(twips.fromPixels(placement.width())));
        QCOMPARE(stored("Settings/MainHeight"),
                 QString::number(twips.fromPixels(placement.height())));

        ScriptedUserInterface ui;
        frmMain again(ui);
        again.show();
        QCOMPARE(again.frameGeometry(), placement);
    }

    void closeButtonSavesLikeExit()
    {
        {
            ScriptedUserInterface ui;
            frmMain w(ui);
            w.show();
            placeOuter(w, QRect(px(1500), px(900), px(6000), px(6000)));
            // Closes the window directly instead of through File > Exit, so saving has to hang on
            // the closing itself and not on the menu action.
            w.close();
        }
        // Literal numbers, not a conversion back from pixels, pin the stored unit: 100 pixels from
        // the left must read "1500".
        QCOMPARE(stored("Settings/MainLeft"), QStringLiteral("1500"));
        QCOMPARE(stored("Settings/MainTop"), QStringLiteral("900"));
        QCOMPARE(stored("Settings/MainWidth"), QStringLiteral("6000"));
        QCOMPARE(stored("Settings/MainHeight"), QStringLiteral("6000"));
    }

    void minimizedSavesNothing()
    {
        // One key is planted and the others are left absent, so the test notices both an
        // overwritten value and a newly added one.
        storeValue(QStringLiteral("Settings/MainLeft"), QStringLiteral("1500"));
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        placeOuter(w, QRect(px(3000), px(3000), px(6000), px(6000)));
        w.showMinimized();
        QVERIFY(w.isMinimized());
        w.close();
        QCOMPARE(stored("Settings/MainLeft"), QStringLiteral("1500"));
        // stored() would give an empty string for a key written empty as well, so the absence is
        // checked with contains().
        QVERIFY(!store().contains(QStringLiteral("Settings/MainTop")));
    }

    void maximizedSavesItsPlacementAndStartsNormal()
    {
        QRect maximized;
        {
            ScriptedUserInterface ui;
            frmMain w(ui);
            w.showMaximized();
            // A window system may maximize after the call has returned, so the state is awaited
            // before the geometry is taken.
            QTRY_VERIFY(w.isMaximized());
            maximized = w.frameGeometry();
            w.close();
        }
        const tamsel::Twips twips(96);
        QCOMPARE(stored("Settings/MainWidth"),
                 QString::number(twips.fromPixels(maximized.width())));
        ScriptedUserInterface ui;
        frmMain again(ui);
        again.show();
        // The maximized state itself is not restored. The next window is a normal one that happens
        // to cover the same rectangle.
        QVERIFY(!again.isMaximized());
        QCOMPARE(again.frameGeometry(), maximized);
    }

    void unreadablePlacementFallsBackToDefaults()
    {
        // Each value falls back on its own: "left" is no number and gives 1000, the valid top of
        // 1500 is kept, the empty width gives 6500, and so does the height, which is not stored at
        // all.
        storeValue(QStringLiteral("Settings/MainLeft"), QStringLiteral("left"));
        storeValue(QStringLiteral("Settings/MainTop"), QStringLiteral("1500"));
        storeValue(QStringLiteral("Settings/MainWidth"), QString());
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        QCOMPARE(w.frameGeometry(), QRect(px(1000), px(1500), px(6500), px(6500)));
    }

    void setupStoresTheChosenFile()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        // The answer is queued first because the dialog is opened and answered while trigger()
        // runs.
        ui.answer(QStringLiteral("/data/emu/vba-over.ini"));
        fixtures::trigger(w, "mnusetup");
        // Besides ruling out a second dialog, this guards the dialogs[0] accesses that follow.
        QCOMPARE(ui.dialogs.size(), 1);
        // It opens where the chosen build reads the file, and takes a name not there yet.
        QCOMPARE(ui.dialogs[0].kind, tamsel::UserInterface::DialogKind::OpenOrNew);
        // Where no place of the build is known, it opens in the home folder.
        QCOMPARE(ui.dialogs[0].start,
                 QDir::toNativeSeparators(fixtures::placeKnown()
                                              ? fixtures::startingFile()
                                              : TestEnvironment::instance().home() + '/'));
        QCOMPARE(ui.dialogs[0].title, QStringLiteral("Open"));
        QCOMPARE(ui.dialogs[0].filter, QStringLiteral("VBA-Over.ini|vba-over.ini|All Files|*.*"));
        QCOMPARE(fixtures::record(w).settingsPath, QStringLiteral("/data/emu/vba-over.ini"));
        QCOMPARE(stored("location/vblocation"), QStringLiteral("/data/emu/vba-over.ini"));
        QVERIFY(ui.messages.isEmpty());

        // The next start reads the same path, with no message.
        ScriptedUserInterface next;
        // The second window gets its own interface, so its message list starts empty and the path
        // can come only from the store.
        frmMain again(next);
        QCOMPARE(fixtures::record(again).settingsPath, QStringLiteral("/data/emu/vba-over.ini"));
        QVERIFY(next.messages.isEmpty());
    }

    void cancelledSetupChangesNothing()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        // An empty answer stands for a cancelled dialog. Both the window's path and the stored one
        // must then keep the value from init().
        ui.answer(QString());
        fixtures::trigger(w, "mnusetup");
        QCOMPARE(fixtures::record(w).settingsPath, QStringLiteral("/nowhere/vba-over.ini"));
        QCOMPARE(stored("location/vblocation"), QStringLiteral("/nowhere/vba-over.ini"));
        QVERIFY(ui.messages.isEmpty());
    }

    void controlsStandWhereTheTableSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("container");
        // Rectangles are in twips and relative to the container named in the row, not to the
        // window. Option1 at (240, 360) therefore sits 16 pixels right of and 24 below the corner
        // of Frame1.
        QTest::addColumn<QRect>("twips");
        QTest::newRow("Label1") << "Label1"
                                << "Game Name"
                                << "client" << QRect(120, 360, 1575, 375);
        QTest::newRow("Label2") << "Label2"
                                << "Game Code"
                                << "client" << QRect(120, 1080, 1695, 375);
        QTest::newRow("Check1") << "Check1"
                                << "Real Time Clock"
                                << "client" << QRect(2400, 360, 1575, 495);
        QTest::newRow("Frame2") << "Frame2"
                                << "Save Size"
                                << "client" << QRect(2520, 1080, 1455, 1455);
        QTest::newRow("Frame1") << "Frame1"
                                << "Save type"
                                << "client" << QRect(4440, 240, 1695, 2295);
        // The options: caption and frame from the table the tests share, places from here.
        const QMap<QString, QRect> optionPlaces{
            {"Option1", QRect(240, 360, 975, 255)},   {"Option2", QRect(240, 720, 1215, 255)},
            {"Option3", QRect(240, 1080, 975, 375)},  {"Option4", QRect(240, 1440, 855, 375)},
            {"Option5", QRect(240, 1800, 1335, 375)}, {"Option7", QRect(120, 360, 1095, 255)},
            {"Option8", QRect(120, 960, 1215, 255)},
        };
        // Catches an option added to the shared table without a place here. A name that differs
        // would get an empty rectangle from value() and fail the geometry comparison.
        QCOMPARE(qsizetype(fixtures::optionControls.size()), optionPlaces.size());
        for (const fixtures::OptionControl &option : fixtures::optionControls)
            QTest::newRow(option.name)
                << option.name << option.caption << (option.saveSize ? "Frame2" : "Frame1")
                << optionPlaces.value(QString::fromLatin1(option.name));
    }
    void controlsStandWhereTheTableSays()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, container);
        QFETCH(QRect, twips);
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        auto *control = w.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), container);
        QCOMPARE(control->geometry(),
                 QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
        // Stays empty if the control is none of the three kinds, which then fails against the
        // row's caption.
        QString text;
        if (auto *label = qobject_cast<QLabel *>(control))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = button->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(control))
            text = frame->title();
        QCOMPARE(text, caption);

        // The caption fits its box whole: a button's text, the room its style leaves beside the
        // mark.
        int room = control->width();
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            // The style is asked with the button's own state, font and size, because the space
            // taken by the round or square mark differs between styles. For labels and frames the
            // full width counts as room.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool radio = qobject_cast<QRadioButton *>(button);
            room = button->style()
                       ->subElementRect(radio ? QStyle::SE_RadioButtonContents
                                              : QStyle::SE_CheckBoxContents,
                                        &option, button)
                       .width();
            // No game is open in this test, so none of the options nor the clock box may start out
            // checked.
            QVERIFY(!button->isChecked());
        }
        const int needed = control->fontMetrics().horizontalAdvance(text);
        QVERIFY2(needed <= room,
                 qPrintable(QStringLiteral("%1 needs %2, has %3").arg(name).arg(needed).arg(room)));
    }

    void focusGoesThroughSaveTypesSizesAndClock()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        QStringList order;
        // The focus chain is a ring, so the walk can begin at any widget and ends on coming back
        // to it. The do-while form records Option1 before the end test is made.
        QWidget *start = fixtures::option(w, "Option1");
        QWidget *widget = start;
        do {
            // Tests a bit rather than equality: a strong focus policy contains TabFocus and is
            // listed, while labels and click-only widgets are passed over. Visibility is not
            // looked at, so hidden buttons appear in the list too.
            if (widget->focusPolicy() & Qt::TabFocus)
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != start);
        // The panel's buttons below the frames come last (each but the first only while it is
        // shown); its details follow them once a game is open.
        QCOMPARE(order, (QStringList{"Option1", "Option2", "Option3", "Option4", "Option5",
                                     "Option7", "Option8", "Check1", "cmdUseRom",
                                     "cmdUseFileItReads", "cmdReadableSave", "cmdEmptySave"}));
    }

    void menusHoldTheirItemsInOrder()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        const QList<QAction *> menus = w.menuBar()->actions();
        // Also guards the fixed indexes used below.
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
        QCOMPARE(menus[0]->menu()->objectName(), QStringLiteral("mnufile"));
        QCOMPARE(menus[1]->text(), QStringLiteral("E&mulator"));
        QCOMPARE(menus[1]->menu()->objectName(), QStringLiteral("mnuEmulator"));
        QCOMPARE(menus[2]->text(), QStringLiteral("&Help"));
        QCOMPARE(menus[2]->menu()->objectName(), QStringLiteral("mnuHelp"));

        // The last two members have defaults, so a row spells them out only where an item is
        // checkable or starts disabled.
        struct Item {
            const char *name, *caption, *shortcut;
            bool checkable = false;
            bool enabled = true;
        };
        // mGBA's two items follow Setup; Save for mGBA Too waits for mGBA's file to be chosen.
        const Item file[] = {{"mnuFileOpen", "&Open...", "Ctrl+O"},
                             {"mnusave", "&Save", "Ctrl+S"},
                             {"mnusetup", "&Setup", ""},
                             {"mnuMgbaFile", "&mGBA's File...", ""},
                             {"mnuSaveForMgba", "Save for mGBA &Too", "", true, false},
                             {"mnuFileExport", "&Export Settings", "Ctrl+E"},
                             {"mnuFileImport", "&Import Settings", "Ctrl+I"},
                             {"mnuFileCheck", "Check &Folder...", "Ctrl+L"},
                             {"mnuFileExit", "E&xit", "Ctrl+X"}};
        const QList<QAction *> items = menus[0]->menu()->actions();
        // Must come before the loop, which indexes the menu's actions by the table's length. An
        // added or removed item fails here.
        QCOMPARE(items.size(), qsizetype(std::size(file)));
        for (int i = 0; i < int(std::size(file)); ++i) {
            QCOMPARE(items[i]->objectName(), QLatin1String(file[i].name));
            QCOMPARE(items[i]->text(), QLatin1String(file[i].caption));
            // An empty text makes an empty key sequence, so rows with "" demand that the item has
            // no shortcut.
            QCOMPARE(items[i]->shortcut(), QKeySequence(QLatin1String(file[i].shortcut)));
            QVERIFY(!items[i]->isSeparator());
            QCOMPARE(items[i]->isEnabled(), file[i].enabled);
            QCOMPARE(items[i]->isCheckable(), file[i].checkable);
        }
        // The builds, none checked until one is chosen.
        QStringList builds;
        for (const QAction *build : menus[1]->menu()->actions()) {
            QVERIFY(build->isCheckable() && build->isEnabled());
            // Name, caption and check mark are joined into one string for each build, so a single
            // list comparison covers them along with the order, and a failure prints the entry
            // that differs.
            builds << build->objectName() + QLatin1Char('=') + build->text()
                          + (build->isChecked() ? QStringLiteral(" (checked)") : QString());
        }
        QCOMPARE(builds, (QStringList{"mnuEmulator_vbam-2.2=VBA-M 2.1.6 – 2.2.3",
                                      "mnuEmulator_vbam-next=VBA-M after 2.2.3",
                                      "mnuEmulator_vbam-sdl=VBA-M SDL",
                                      "mnuEmulator_vba-1.8=VisualBoyAdvance 1.8 (Linux)",
                                      "mnuEmulator_vba-1.8-windows=VisualBoyAdvance 1.8 (Windows)",
                                      "mnuEmulator_mgba=mGBA 0.10"}));
        const QList<QAction *> help = menus[2]->menu()->actions();
        QCOMPARE(help.size(), 1);
        QCOMPARE(help[0]->objectName(), QStringLiteral("mnuHelpAbout"));
        // The trailing space belongs to the caption and is compared exactly.
        QCOMPARE(help[0]->text(), QStringLiteral("&About "));
        QCOMPARE(help[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    }

    void statusBarFollowsTheBottomEdge()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        QStatusBar *bar = fixtures::control<QStatusBar>(w, "sbStatusBar");
        QCOMPARE(bar->objectName(), QStringLiteral("sbStatusBar"));
        QCOMPARE(bar->height(), px(270));
        const auto panel1 = bar->findChild<QLabel *>(QStringLiteral("Panel1"));
        const auto panel2 = bar->findChild<QLabel *>(QStringLiteral("Panel2"));
        const auto panel3 = bar->findChild<QLabel *>(QStringLiteral("Panel3"));
        QCOMPARE(panel1->text(), QStringLiteral("Status"));
        QCOMPARE(panel2->text(),
                 QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
        // The third panel's text is not pinned to a value; it just may not be empty.
        QVERIFY(!panel3->text().isEmpty());
        for (QLabel *panel : {panel1, panel2, panel3})
            QVERIFY(panel->width() >= px(1440));

        // findChildren() descends into the frames, so the options inside them are remembered as
        // well, each relative to its own parent.
        QMap<QWidget *, QRect> before;
        for (QWidget *control : w.centralWidget()->findChildren<QWidget *>())
            before[control] = control->geometry();
        // The default outer size is about 433 pixels each way, so the first size enlarges the
        // window and the second shrinks it. In both cases the bar moves while the controls keep
        // their places.
        for (const QSize size : {QSize(700, 520), QSize(380, 300)}) {
            w.resize(size);
            // QRect::bottom() is top + height - 1, so a bar touching the lower edge of a window
            // 520 high reports 519. The check retries because the layout may follow the resize
            // later.
            QTRY_COMPARE(bar->geometry().bottom(), w.height() - 1);
            QCOMPARE(bar->width(), w.width());
            QVERIFY(panel1->x() < panel2->x() && panel2->x() < panel3->x());
            for (QWidget *control : w.centralWidget()->findChildren<QWidget *>())
                QCOMPARE(control->geometry(), before[control]);
        }
    }

    void aboutOpensWithCtrlAAndClosesByOk()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        // Shortcuts work only in the active window, so Ctrl+A sent before activation could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        bool checked = false;
        whenAboutShows(
            [&](frmAbout *about) {
                QCOMPARE(about->windowTitle(), QStringLiteral("About Tamsel"));
                QVERIFY(about->isModal());
                QCOMPARE(about->parentWidget(), &w);
                // 414 x 208 pixels. Equal minimum and maximum sizes, checked next, make the window
                // impossible to resize.
                QCOMPARE(about->size(), QSize(px(6210), px(3120)));
                QCOMPARE(about->minimumSize(), about->maximumSize());
                QVERIFY(!(about->windowFlags() & Qt::WindowMinMaxButtonsHint));
                QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);
                QCOMPARE(about->focusWidget(), about->Command1);
                QCOMPARE(about->findChild<QLabel *>("Label1")->text(), QStringLiteral("1.2"));
                QCOMPARE(about->findChild<QLabel *>("Label2")->text(), QStringLiteral("Version"));
                QCOMPARE(about->findChild<QLabel *>("Label3")->text(),
                         QStringLiteral("Disclamer:"));
                QCOMPARE(
                    about->findChild<QLabel *>("Label5")->text(),
                    QStringLiteral("I am not responsible for anything this program will cause."));
                const QString credits = about->findChild<QLabel *>("Label7")->text();
                for (const char *named : {"libzip", "zlib", "MIT licence"})
                    QVERIFY2(credits.contains(QLatin1String(named)), named);
                // Escape does nothing; the main window's shortcuts do nothing meanwhile.
                QTest::keyClick(about, Qt::Key_Escape);
                QVERIFY(about->isVisible());
                // Set last, so it remains false if any comparison above it returned early.
                checked = true;
            },
            [](frmAbout *about) { QTest::mouseClick(about->Command1, Qt::LeftButton); });
        // This call does not return until the About window has closed, which is why the check and
        // the click on Command1 were scheduled beforehand. The locals captured by reference are
        // still alive during it.
        QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(checked);
        QVERIFY(!QApplication::activeModalWidget());
        // The window must have been destroyed, not merely hidden; otherwise each opening would
        // leave another child behind.
        QVERIFY(w.findChildren<frmAbout *>().isEmpty());
    }

    void aboutClosesByItsFrameAndOpensAgain()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        int shown = 0;
        for (int round = 0; round < 2; ++round) {
            // The timer fires once, so it has to be set again for each round. The first round
            // closes by the frame, and the second shows that this did not prevent reopening, then
            // closes with the Space key.
            whenAboutShows(
                [&](frmAbout *about) {
                    QCOMPARE(about->findChild<QLabel *>("Label2")->text(),
                             QStringLiteral("Version"));
                    ++shown;
                },
                [round](frmAbout *about) {
                    if (round == 0)
                        about->close(); // the frame's close button
                    else
                        QTest::keyClick(about->Command1, Qt::Key_Space);
                });
            fixtures::trigger(w, "mnuHelpAbout");
            QVERIFY(!QApplication::activeModalWidget());
        }
        // Both rounds must have passed their check, since a failed comparison skips the increment.
        QCOMPARE(shown, 2);
    }

    void aboutLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("Label1") << "Label1" << QRect(1320, 1080, 855, 255);
        QTest::newRow("Label2") << "Label2" << QRect(240, 1080, 735, 255);
        QTest::newRow("Label3") << "Label3" << QRect(120, 1560, 855, 255);
        QTest::newRow("Label4") << "Label4" << QRect(120, 240, 2055, 495);
        QTest::newRow("Label5") << "Label5" << QRect(120, 1920, 2295, 495);
        QTest::newRow("Label6") << "Label6" << QRect(2880, 1440, 2895, 255);
        QTest::newRow("Command1") << "Command1" << QRect(3600, 2160, 1455, 495);
        QTest::newRow("Label7") << "Label7" << QRect(3120, 120, 3015, 975);
    }
    void aboutLayout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        ScriptedUserInterface ui;
        frmMain w(ui);
        // Declared after w, so it is destroyed first and removes itself from its parent's
        // children. In the opposite order w would try to delete an object living on the stack.
        frmAbout about(&w);
        // Uses show() rather than a modal run, so the test continues at once and can measure the
        // controls.
        about.show();
        auto *control = about.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(),
                 QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
        // The text is measured in a box as wide as the label but 10000 pixels high, so its wrapped
        // height is not cut short. Label5, for example, has 153 x 33 pixels to hold its sentence;
        // the width test catches a single word too long to wrap.
        if (auto *label = qobject_cast<QLabel *>(control)) {
            // Wrapped at word boundaries, the whole text fits the label's box.
            const QRect needed =
                label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                  Qt::TextWordWrap | Qt::AlignLeft, label->text());
            QVERIFY2(needed.height() <= label->height() && needed.width() <= label->width(),
                     qPrintable(name));
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        }
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it, as
// the last line does; without that its meta-object code would be undefined at link time.
TAMSEL_TEST_MAIN(TestShell)
#include "tst_frmmain_shell.moc"
