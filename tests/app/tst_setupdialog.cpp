// The real file dialog behind File > Setup: it opens in the folder of the file it is given and
// takes the name of a file that is not there yet; the window then stores that name and the
// first save makes the file.
#include "fixtures.h"
#include "frmmain.h"
#include "testenvironment.h"
#include "userinterface.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

using tamsel::QtUserInterface;
using tamsel::UserInterface;

namespace {

// Answers the next file dialog that opens: where it opened, then `name` typed in it and OK.
struct DialogAnswer {
    QString name;
    QString openedIn;
    QString offered;
    bool seen = false;

    void arm()
    {
        QTimer::singleShot(0, [this] { answer(); });
    }
    void answer()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, [this] { answer(); });
            return;
        }
        seen = true;
        openedIn = dialog->directory().absolutePath();
        offered = dialog->selectedFiles().value(0);
        dialog->selectFile(name);
        // OK, as the player presses it.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
};

} // namespace

class TestSetupDialog : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnvironment::instance().clearStore(); }

    void acceptsANewNameWhereTheBuildLooks()
    {
        const QString own = fixtures::fileItReads();
        QFile::remove(own);
        QtUserInterface ui;
        DialogAnswer answer{QStringLiteral("vba-over.ini"), {}, {}};
        answer.arm();
        const QString chosen =
            ui.chooseFile(UserInterface::DialogKind::OpenOrNew, QStringLiteral("Open"),
                          QStringLiteral("VBA-Over.ini|vba-over.ini|All Files|*.*"), own);
        QVERIFY(answer.seen);
        QCOMPARE(answer.openedIn, QFileInfo(own).absolutePath());
        QCOMPARE(answer.offered, own);
        QCOMPARE(chosen, own);
        QVERIFY(!QFile::exists(own)); // choosing makes nothing
    }

    // A folder not made yet: the dialog opens in the nearest folder that is there.
    void opensAboveAFolderNotMadeYet()
    {
        // Made here, so the case does not hang on what another test left in the home folder.
        const QString above = TestEnvironment::instance().home() + QStringLiteral("/above");
        QVERIFY(QDir().mkpath(above));
        const QString missing = above + QStringLiteral("/not-there/vba-over.ini");
        QtUserInterface ui;
        DialogAnswer answer{QStringLiteral("new.ini"), {}, {}};
        answer.arm();
        const QString chosen = ui.chooseFile(UserInterface::DialogKind::OpenOrNew,
                                             QStringLiteral("Open"), QString(), missing);
        QCOMPARE(answer.openedIn, above);
        QCOMPARE(chosen, above + QStringLiteral("/new.ini"));
    }

    // Through the window: Setup with the real dialog stores the new name, and Save makes it.
    void setupThenSaveMakesTheFile()
    {
        TAMSEL_SKIP_WHERE_NO_PLACE("vbam-2.2"); // Setup opens in the folder of the build's file
        const QString own = fixtures::fileItReads();
        // Setup opens in the folder of the file the window starts with.
        const QString fresh =
            QFileInfo(fixtures::startingFile()).absolutePath() + QStringLiteral("/mine.ini");
        QFile::remove(fresh);
        fixtures::storeLocation(own); // no first-start message to answer
        QtUserInterface ui;
        tamsel::frmMain window(ui);
        ui.setOwner(&window);
        DialogAnswer answer{QStringLiteral("mine.ini"), {}, {}};
        answer.arm();
        window.findChild<QAction *>(QStringLiteral("mnusetup"))->trigger();
        QCOMPARE(fixtures::record(window).settingsPath, fresh);
        QCOMPARE(TestEnvironment::store().value(QStringLiteral("location/vblocation")).toString(),
                 fresh);
        QVERIFY(!QFile::exists(fresh));

        const QString rom = QFileInfo(own).absolutePath() + QStringLiteral("/game.gba");
        fixtures::writeRom(rom, "A GAME", "ZZZE");
        DialogAnswer open{rom, {}, {}};
        open.arm();
        window.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
        QVERIFY(open.seen);
        window.findChild<QAction *>(QStringLiteral("mnusave"))->trigger();
        QVERIFY(fixtures::readFile(fresh).startsWith("[ZZZE]\r\n"));
        QFile::remove(fresh);
        QFile::remove(rom);
    }
};

TAMSEL_TEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
