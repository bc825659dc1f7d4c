// Opening a game from outside the File menu: the FILE named on the command line, which the
// start-up opens once the window is up, and a file dropped on the main window. Both open as
// File > Open would; a drop of anything else is refused by the cursor alone.
#include "fixtures.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include "commandline.h"
#include "frmmain.h"
#include "game/messages.h"
#include "module1.h"
#include "userstore.h"
#include "window.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QtTest>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace tamsel;

namespace {

const QString chooseLocation =
    QStringLiteral("Click setup to choose the location of VBA-over.ini from File:Setup");
// What the settings file below holds for the game.
const GameSettings inSection{true, FlashSize::K128, SaveType::Flash};

// Dismisses every message box the real user interface shows, keeping its text and whether the
// main window was on the screen by then.
class MessageBoxes : public QObject {
public:
    struct Seen {
        QString text;
        bool windowVisible;
    };
    QList<Seen> seen;

    MessageBoxes()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen << Seen{box->text(), Module1::mainform && Module1::mainform->isVisible()};
            box->accept();
        });
        m_timer.start();
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Seen &s : seen)
            result << s.text;
        return result;
    }

private:
    QTimer m_timer;
};

QString caption(const QByteArray &field)
{
    return QString::fromLatin1(field);
}

// Drags `data` over the middle of the window and drops it there, as the window system would;
// false when the window does not take the drag.
bool dropInTheMiddle(frmMain &w, QMimeData &data)
{
    const QPointF at(w.width() / 2, w.height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.windowHandle(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.windowHandle(), &drop);
    return true;
}

} // namespace

class TestOpenFromDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Workspace> m_work;
    QString path(const QString &name) const { return m_work->path(name); }

    // Closes the window Module1::Main made, as File > Exit does, and waits until it is gone.
    static void closeMainForm()
    {
        QPointer<frmMain> window = Module1::mainform;
        if (window)
            fixtures::trigger(*window, "mnuFileExit");
        QTRY_VERIFY(window.isNull());
        Module1::mainform = nullptr;
    }

private slots:
    void init()
    {
        TestEnvironment::instance().clearStore();
        m_work = std::make_unique<fixtures::Workspace>();
        fixtures::writeFile(m_work->ini(), "[A2YE]\r\nsavetype=5\r\n[AXVE]\r\nRTCenabled=1\r\n"
                                           "flashsize=131072\r\nsavetype=3\r\n");
        const QByteArray rom = fixtures::romImage("POKEMON RUBY", "AXVE");
        fixtures::writeFile(path(QStringLiteral("ruby.gba")), rom);
        fixtures::writeFile(path(QStringLiteral("RUBY.GBA")), rom);
        QVERIFY(fixtures::writeZip(path(QStringLiteral("ruby.zip")), {{"ruby.gba", rom}}));
        fixtures::writeFile(path(QStringLiteral("notes.txt")), "[AXVE]\r\nnot a ROM\r\n");
        QVERIFY(QDir().mkpath(path(QStringLiteral("folder.zip"))));
    }

    void cleanup()
    {
        closeMainForm();
        QDir::setCurrent(QDir::tempPath());
        m_work.reset();
    }

    // ---- the command line's FILE, through the start-up -------------------------------

    void startUpOpensTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("relative");

        QTest::newRow("a ROM image") << "ruby.gba" << false;
        QTest::newRow("an archive") << "ruby.zip" << false;
        QTest::newRow("a path relative to where it started") << "ruby.gba" << true;
    }

    void startUpOpensTheFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, relative);
        if (relative)
            QVERIFY(QDir::setCurrent(path(QString())));

        MessageBoxes boxes;
        Module1::Main(relative ? file : path(file));

        QVERIFY(Module1::mainform && Module1::mainform->isVisible());
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(fixtures::caption(*Module1::mainform, "Label1"), caption("POKEMON RUBY"));
        QCOMPARE(fixtures::caption(*Module1::mainform, "Label2"), caption("AXVE"));
        QVERIFY(fixtures::shownSettings(*Module1::mainform) == inSection);
        QVERIFY(fixtures::record(*Module1::mainform).hasSection);
        QCOMPARE(fixtures::record(*Module1::mainform).chosenRom, path(file));
    }

    // A FILE whose name is Latin-1 bytes, as a file manager passes it: the start-up takes the
    // argument's bytes, which the command line's text has lost, and opens the game by them.
    void startUpOpensANameThatIsNotText_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::newRow("a full path") << false;
        QTest::newRow("a path relative to where it started") << true;
    }

    void startUpOpensANameThatIsNotText()
    {
#ifdef _WIN32
        QSKIP("every file name is text on Windows");
#else
        QFETCH(bool, relative);
        const QByteArray name = "rub\xe9.gba";
        const QByteArray full = QFile::encodeName(path(QString())) + '/' + name;
        const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const auto removeIt = qScopeGuard([&] { ::unlink(full.constData()); });
        QFile rom;
        QVERIFY(rom.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QVERIFY(rom.write(fixtures::romImage("POKEMON RUBY", "AXVE")) > 0);
        rom.close();
        if (relative)
            QVERIFY(QDir::setCurrent(path(QString())));

        QByteArray file = relative ? name : full;
        const char *argv[] = {"tamsel", file.constData()};
        const CommandLine command = parseCommandLine(argumentsOf(2, argv));
        QCOMPARE(command.action, CommandLine::Action::Start);
        QVERIFY(QFile::encodeName(command.file) != file); // the text lost the byte
        MessageBoxes boxes;
        Module1::Main(argumentPath(2, argv, QString(), command.file));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(fixtures::caption(*Module1::mainform, "Label2"), caption("AXVE"));
        QVERIFY(fixtures::shownSettings(*Module1::mainform) == inSection);
#endif
    }

    void startUpWithoutAFileOpensNothing()
    {
        MessageBoxes boxes;
        Module1::Main();
        QVERIFY(Module1::mainform && Module1::mainform->isVisible());
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(fixtures::caption(*Module1::mainform, "Label1"), QStringLiteral("Game Name"));
        QCOMPARE(fixtures::record(*Module1::mainform).chosenRom, QString());
    }

    // A file that cannot be opened says what File > Open would say of it, over the window.
    void startUpGivesFileOpensMessage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("a missing ROM image") << "gone.gba";
        QTest::newRow("a missing archive") << "gone.zip";
        QTest::newRow("a text file named as a ROM image") << "notes.gba";
    }

    void startUpGivesFileOpensMessage()
    {
        QFETCH(QString, file);
        fixtures::writeFile(path(QStringLiteral("notes.gba")), "not a ROM");
        QStringList fromFileOpen;
        {
            ScriptedUserInterface ui;
            frmMain w(ui);
            ui.answer(path(file));
            fixtures::trigger(w, "mnuFileOpen");
            fromFileOpen = ui.messages;
        }
        QCOMPARE(fromFileOpen.size(), 1);
        QVERIFY2(fromFileOpen.first().contains(QDir::toNativeSeparators(path(file))),
                 qPrintable(fromFileOpen.first()));

        MessageBoxes boxes;
        Module1::Main(path(file));
        QCOMPARE(boxes.texts(), fromFileOpen);
        QVERIFY(boxes.seen.first().windowVisible);
        QCOMPARE(fixtures::caption(*Module1::mainform, "Label1"), QStringLiteral("Game Name"));
    }

    // With no settings file chosen yet, start-up says so first, then opens the game.
    void firstStartSaysSoBeforeTheFileOpens()
    {
        TestEnvironment::instance().clearStore();
        MessageBoxes boxes;
        Module1::Main(path(QStringLiteral("ruby.gba")));
        QCOMPARE(boxes.texts(), QStringList{chooseLocation});
        QVERIFY(!boxes.seen.first().windowVisible);
        QCOMPARE(fixtures::caption(*Module1::mainform, "Label2"), caption("AXVE"));
        QCOMPARE(fixtures::record(*Module1::mainform).settingsPath,
                 QDir::toNativeSeparators(fixtures::startingFile()));
    }

    // ---- drag and drop ---------------------------------------------------------------

    void drop_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("a ROM image") << QStringList{"ruby.gba"} << true;
        QTest::newRow("an archive") << QStringList{"ruby.zip"} << true;
        QTest::newRow("a ROM image with an upper-case ending") << QStringList{"RUBY.GBA"} << true;
        QTest::newRow("a text file") << QStringList{"notes.txt"} << false;
        QTest::newRow("two ROM images") << QStringList{"ruby.gba", "RUBY.GBA"} << false;
        QTest::newRow("a folder named as an archive") << QStringList{"folder.zip"} << false;
    }

    void drop()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, accepted);

        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(path(file));
        data.setUrls(urls);

        // Over the game's title, as a user would drop it; the window system's events go to the
        // window, which hands them to the widget there or the first one up that takes drops.
        const QPointF at =
            fixtures::label(w, "Label1")->mapTo(&w, fixtures::label(w, "Label1")->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.windowHandle(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);

        if (accepted) {
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w.windowHandle(), &drop);
            QVERIFY(drop.isAccepted());
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
            QTRY_COMPARE(fixtures::caption(w, "Label2"), caption("AXVE"));
            QCOMPARE(fixtures::caption(w, "Label1"), caption("POKEMON RUBY"));
            QVERIFY(fixtures::shownSettings(w) == inSection);
            QCOMPARE(fixtures::record(w).chosenRom, path(files.first()));
        } else {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(w.windowHandle(), &leave);
            // Even a drop that came regardless opens nothing.
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &drop);
            QVERIFY(!drop.isAccepted());
            QTest::qWait(50);
            QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("Game Name"));
            QCOMPARE(fixtures::record(w).chosenRom, QString());
        }
        QCOMPARE(ui.messages, QStringList());
        QVERIFY(!ui.unansweredDialog);
    }

    // A file manager sends the name's own bytes, percent-encoded; a name that is not valid in
    // the file-name encoding (Latin-1 bytes) is opened by them, not by the text Qt makes.
    void dropOfANameThatIsNotText()
    {
#ifdef _WIN32
        QSKIP("every file name is text on Windows");
#else
        const QByteArray name = QFile::encodeName(path(QStringLiteral("r"))) + "ub\xe9.gba";
        QFile rom;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const auto removeIt = qScopeGuard([&] { ::unlink(name.constData()); });
        QVERIFY(rom.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QVERIFY(rom.write(fixtures::romImage("POKEMON RUBY", "AXVE")) > 0);
        rom.close();

        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"),
                     "file://" + name.toPercentEncoding("/") + "\r\n");
        QVERIFY(dropInTheMiddle(w, data));
        QTRY_COMPARE(fixtures::caption(w, "Label2"), caption("AXVE"));
        QCOMPARE(ui.messages, QStringList());
        QVERIFY(fixtures::shownSettings(w) == inSection);
#endif
    }

    // A dropped file that cannot be opened says what File > Open would say of it.
    void dropGivesFileOpensMessage()
    {
        fixtures::writeFile(path(QStringLiteral("short.gba")), "too short for a header");
        ScriptedUserInterface viaMenu;
        frmMain menuWindow(viaMenu);
        viaMenu.answer(path(QStringLiteral("short.gba")));
        fixtures::trigger(menuWindow, "mnuFileOpen");
        QCOMPARE(viaMenu.messages.size(), 1);

        ScriptedUserInterface ui;
        frmMain w(ui);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("short.gba")))});
        QVERIFY(dropInTheMiddle(w, data));
        QTRY_COMPARE(ui.messages, viaMenu.messages);
        QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("Game Name"));
    }
};

TAMSEL_TEST_MAIN(TestOpenFromDesktop)
#include "tst_openfromdesktop.moc"
