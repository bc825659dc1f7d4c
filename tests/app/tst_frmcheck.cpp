// File > Check Folder through the real main window, its folder dialog scripted: the rows as the
// ROMs are read, sorting and the filter, a double-click that opens the game, the apply of the
// selected games' suggestions with its confirmation and undo, a settings file changed between
// the check and the apply, cancel, and closing the window while it reads.
#include "../check/checkroms.h"
#include "check/reportformats.h"
#include "fixtures.h"
#include "frmcheck.h"
#include "settingsfile/apply.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

using checkroms::image;
using checkroms::put;
using fixtures::readFile;
using fixtures::writeFile;
using tamsel::CheckRowsModel;
using tamsel::frmCheck;

namespace {

// Ruby's clock and flash lost to an EEPROM line, Sapphire's automatic type with a clock it does
// not have, Emerald right; a comment and an LF file.
const QByteArray lfSettings = "; my own notes\n[AXVE]\nsaveType=1\nuseBios=1\n\n"
                              "# Sapphire next\n[AXPE]\nrtcEnabled=1\nsaveType=0\n"
                              "[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n";
const QByteArray lfApplied = "; my own notes\n\n# Sapphire next\n"
                             "[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n"
                             "[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\nuseBios=1\n"
                             "[AXPE]\nrtcEnabled=0\nsaveType=2\n";

QString verdictOf(frmCheck &check, const QString &fileName)
{
    const CheckRowsModel &model = check.model();
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.index(r, 0).data().toString().endsWith(QLatin1Char('/') + fileName))
            return model.index(r, int(tamsel::reportColumns().indexOf(QStringLiteral("verdict"))))
                .data()
                .toString();
    }
    return QStringLiteral("(no row)");
}

// The proxy's rows, top to bottom, by file name.
QStringList shownNames(frmCheck &check)
{
    QStringList names;
    for (int r = 0; r < check.proxy().rowCount(); ++r)
        names << QFileInfo(check.proxy().index(r, 0).data().toString()).fileName();
    return names;
}

} // namespace

class TestCheckWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::WindowFixture> m_f;
    QString m_folder;

    // A folder of Ruby, Sapphire and Emerald, the settings file above, and the window over it.
    frmCheck &checkFolder(const QByteArray &settings = lfSettings)
    {
        m_folder = m_f->work.path("roms");
        put(m_folder + "/ruby.gba", image("POKEMON RUBY", "AXVE", "FLASH1M_V103 SIIRTC_V001"));
        put(m_folder + "/sapphire.gba", image("POKEMON SAPP", "AXPE", "SRAM_V113"));
        put(m_folder + "/emerald.gba", image("POKEMON EMER", "BPEE", "FLASH1M_V103 SIIRTC_V001"));
        writeFile(m_f->work.ini(), settings);
        return open();
    }

    frmCheck &open()
    {
        m_f->ui.answer(m_folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        auto *check = m_f->window.findChild<frmCheck *>("frmCheck");
        if (!check)
            qFatal("no check window");
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!check->reading(), 20000); }();
        return *check;
    }

private slots:
    void init() { m_f = std::make_unique<fixtures::WindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void rowsSortingAndTheFilter()
    {
        frmCheck &check = checkFolder();
        QCOMPARE(m_f->ui.dialogs.last().kind, tamsel::UserInterface::DialogKind::Folder);
        QVERIFY(check.isWindow() && check.isVisible() && !check.isModal());
        QCOMPARE(check.model().rowCount(), 3);
        QCOMPARE(check.prgReading->value(), 3);
        QCOMPARE(verdictOf(check, "ruby.gba"), QStringLiteral("section ignored"));
        QCOMPARE(verdictOf(check, "sapphire.gba"), QStringLiteral("section ignored"));
        QCOMPARE(verdictOf(check, "emerald.gba"), QStringLiteral("ok"));
        // Worst first, then by any column.
        QCOMPARE(shownNames(check), (QStringList{"ruby.gba", "sapphire.gba", "emerald.gba"}));
        check.tblRows->sortByColumn(2, Qt::AscendingOrder); // title
        QCOMPARE(shownNames(check), (QStringList{"emerald.gba", "ruby.gba", "sapphire.gba"}));
        check.chkAttention->setChecked(true);
        QCOMPARE(shownNames(check), (QStringList{"ruby.gba", "sapphire.gba"}));
        check.chkAttention->setChecked(false);
        QCOMPARE(check.proxy().rowCount(), 3);
    }

    void doubleClickOpensTheGame()
    {
        frmCheck &check = checkFolder();
        check.chkAttention->setChecked(true);
        emit check.tblRows->activated(check.proxy().index(1, 0)); // Sapphire
        QCOMPARE(m_f->window.Label2->text(), QStringLiteral("AXPE"));
        QCOMPARE(m_f->window.Label1->text(), QStringLiteral("POKEMON SAPP"));
        QVERIFY(m_f->window.found);
    }

    void applyToTheSelectedGamesAndUndo()
    {
        frmCheck &check = checkFolder();
        check.cmdSelectAttention->click();
        QCOMPARE(check.tblRows->selectionModel()->selectedRows().size(), 2);
        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 1);
        QVERIFY2(m_f->ui.questions[0].contains("2 sections")
                     && m_f->ui.questions[0].contains("AXVE POKEMON RUBY")
                     && m_f->ui.questions[0].contains("AXPE POKEMON SAPP"),
                 qPrintable(m_f->ui.questions[0]));
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(readFile(m_f->work.ini()), lfApplied);
        QCOMPARE(readFile(tamsel::beforeApplyPath(m_f->work.ini())), lfSettings);
        for (const QString name : {"ruby.gba", "sapphire.gba", "emerald.gba"})
            QCOMPARE(verdictOf(check, name), QStringLiteral("ok"));

        QVERIFY(check.cmdUndo->isEnabled());
        check.cmdUndo->click();
        QCOMPARE(readFile(m_f->work.ini()), lfSettings);
        QCOMPARE(verdictOf(check, "ruby.gba"), QStringLiteral("section ignored"));
        QVERIFY(!check.cmdUndo->isEnabled());
    }

    // Only what is selected is written.
    void appliesOnlyTheSelection()
    {
        frmCheck &check = checkFolder();
        check.tblRows->selectRow(1); // Sapphire, second worst
        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QVERIFY2(m_f->ui.questions.value(0).contains("1 section "),
                 qPrintable(m_f->ui.questions.value(0)));
        QCOMPARE(readFile(m_f->work.ini()),
                 "; my own notes\n[AXVE]\nsaveType=1\nuseBios=1\n\n# Sapphire next\n"
                 "[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n"
                 "[AXPE]\nrtcEnabled=0\nsaveType=2\n");
        QCOMPARE(verdictOf(check, "ruby.gba"), QStringLiteral("section ignored"));
    }

    // Two ROMs of one code with different needs are only known once every ROM is read: both
    // rows say so then, and an apply leaves the code alone.
    void judgedAgainWhenTheReadingEnds()
    {
        frmCheck &first = checkFolder();
        first.close();
        put(m_folder + "/hack.gba", image("RUBY HACK", "AXVE", "SRAM_V113"));
        QTRY_VERIFY(!m_f->window.findChild<frmCheck *>("frmCheck"));
        frmCheck &check = open();
        QCOMPARE(verdictOf(check, "ruby.gba"), QStringLiteral("one code, several needs"));
        QCOMPARE(verdictOf(check, "hack.gba"), QStringLiteral("one code, several needs"));
        check.cmdSelectAttention->click();
        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QVERIFY(!m_f->ui.questions.value(0).contains("AXVE"));
        QVERIFY(readFile(m_f->work.ini()).startsWith("; my own notes\n[AXVE]\nsaveType=1\n"));
    }

    void aDeclinedConfirmationWritesNothing()
    {
        frmCheck &check = checkFolder();
        check.cmdSelectAttention->click();
        m_f->ui.answerQuestion(false);
        check.cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 1);
        QCOMPARE(readFile(m_f->work.ini()), lfSettings);
        QVERIFY(!QFile::exists(tamsel::beforeApplyPath(m_f->work.ini())));
    }

    // With a build that reads no section: the confirmation names the save file to make and the
    // game, a game only the emulator's own options serve is not offered, a declined question
    // makes nothing, and the rows are judged again from the file made.
    void theSaveFileApplyForABuildThatReadsNoSection()
    {
        m_f->window.findChild<QAction *>("mnuEmulator_vbam-2.2")->trigger();
        m_folder = m_f->work.path("nosection");
        put(m_folder + "/hack.gba", image("FLASHEEP", "ZHCK", "FLASH1M_V103 SIIRTC_V001"));
        put(m_folder + "/own.gba", image("SRAM_GAME", "ZOWN", "EEPROM_V124"));
        const QByteArray settings = "; mine\n";
        writeFile(m_f->work.ini(), settings);
        frmCheck &check = open();
        const QString hackSave = m_folder + "/hack.sav";
        QCOMPARE(verdictOf(check, "hack.gba"), QStringLiteral("no section"));
        QCOMPARE(verdictOf(check, "own.gba"), QStringLiteral("no section"));

        check.cmdSelectAttention->click();
        QCOMPARE(check.tblRows->selectionModel()->selectedRows().size(), 2);
        m_f->ui.answerQuestion(false);
        check.cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 1);
        const QString question = m_f->ui.questions[0];
        QVERIFY2(question.startsWith("Make 1 empty 128K save file?")
                     && question.contains("ZHCK FLASHEEP: " + QDir::toNativeSeparators(hackSave))
                     && !question.contains("ZOWN") && !question.contains("settings file"),
                 qPrintable(question));
        QVERIFY(!QFile::exists(hackSave));

        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 2);
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(readFile(hackSave), QByteArray(131072, '\xff'));
        QVERIFY(!QFile::exists(m_folder + "/own.sav"));
        QCOMPARE(readFile(m_f->work.ini()), settings);
        QVERIFY(!QFile::exists(tamsel::beforeApplyPath(m_f->work.ini())));
        QCOMPARE(verdictOf(check, "hack.gba"), QStringLiteral("ok"));
        QCOMPARE(verdictOf(check, "own.gba"), QStringLiteral("no section"));
        QVERIFY(!check.cmdUndo->isEnabled());

        // Only the game its own options serve is left: nothing is offered for it.
        check.cmdSelectAttention->click();
        check.cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 2);
        QCOMPARE(m_f->ui.messages,
                 QStringList{"None of the selected games has a suggestion to apply."});
    }

    // Another program wrote the file after the check: judged again, asked again, and what is
    // written is what the file as it now stands needs.
    void theFileChangedBetweenTheCheckAndTheApply()
    {
        frmCheck &check = checkFolder();
        check.cmdSelectAttention->click();
        const QByteArray other = "# written meanwhile\n[AXVE]\nsaveType=2\n";
        writeFile(m_f->work.ini(), other);
        m_f->ui.answerQuestion(true);
        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 2);
        QVERIFY2(m_f->ui.questions[1].startsWith("The settings file changed"),
                 qPrintable(m_f->ui.questions[1]));
        QCOMPARE(readFile(m_f->work.ini()),
                 "# written meanwhile\n[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n");
        QCOMPARE(readFile(tamsel::beforeApplyPath(m_f->work.ini())), other);
    }

    // The main window showing a game the apply changed shows its new settings.
    void theMainWindowShowsTheNewSettings()
    {
        frmCheck &check = checkFolder();
        m_f->ui.answer(m_folder + "/ruby.gba");
        m_f->window.findChild<QAction *>("mnuFileOpen")->trigger();
        QCOMPARE(m_f->window.shownSettings().saveType, tamsel::SaveType::Eeprom);
        check.cmdSelectAttention->click();
        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QCOMPARE(m_f->window.shownSettings(),
                 (tamsel::GameSettings{true, tamsel::FlashSize::K128, tamsel::SaveType::Flash}));
    }

    // File > Exit while the folder is read closes the check window, whose readers stop.
    void exitWhileReading()
    {
        m_folder = m_f->work.path("many");
        const QByteArray rom = image("GAME", "AXVE", "SRAM_V113", 256 << 10);
        for (int i = 0; i < 100; ++i)
            put(m_folder + QStringLiteral("/g%1.gba").arg(i, 3, 10, QLatin1Char('0')), rom);
        m_f->ui.answer(m_folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        QPointer<frmCheck> check = m_f->window.findChild<frmCheck *>("frmCheck");
        QVERIFY(check && check->reading());
        m_f->window.findChild<QAction *>("mnuFileExit")->trigger();
        QTRY_VERIFY(!check);
        QVERIFY(!m_f->window.isVisible());
    }

    // A settings file that cannot be read: one message naming it, and no window to apply from.
    void anUnreadableSettingsFile()
    {
        m_folder = m_f->work.path("roms");
        put(m_folder + "/ruby.gba", image("POKEMON RUBY", "AXVE", "FLASH1M_V103"));
        QVERIFY(QDir().mkpath(m_f->work.ini())); // a folder where the file should be
        m_f->ui.answer(m_folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        QCOMPARE(m_f->ui.messages.size(), 1);
        QVERIFY2(m_f->ui.messages[0].contains(QDir::toNativeSeparators(m_f->work.ini())),
                 qPrintable(m_f->ui.messages[0]));
        QTRY_VERIFY(!m_f->window.findChild<frmCheck *>("frmCheck"));
    }

    // Many ROMs: cancel keeps the rows read so far; closing mid-read stops and joins the
    // readers.
    void cancelAndCloseWhileReading()
    {
        m_folder = m_f->work.path("many");
        const QByteArray rom = image("GAME", "AXVE", "SRAM_V113", 256 << 10);
        for (int i = 0; i < 200; ++i)
            put(m_folder + QStringLiteral("/g%1.gba").arg(i, 3, 10, QLatin1Char('0')), rom);
        writeFile(m_f->work.ini(), "");
        m_f->ui.answer(m_folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        auto *check = m_f->window.findChild<frmCheck *>("frmCheck");
        QVERIFY(check);
        check->cmdCancel->click();
        QTRY_VERIFY_WITH_TIMEOUT(!check->reading(), 5000);
        // However far the readers had come, what they read is kept, and the window says so.
        QCOMPARE(check->model().rowCount(), check->prgReading->value());
        QVERIFY2(check->lblStatus->text().contains("cancelled"),
                 qPrintable(check->lblStatus->text()));

        m_f->ui.answer(m_folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        QPointer<frmCheck> second;
        for (frmCheck *w : m_f->window.findChildren<frmCheck *>())
            if (w != check)
                second = w;
        QVERIFY(second && second->reading());
        second->close();
        QTRY_VERIFY(!second);
    }
};

QTEST_MAIN(TestCheckWindow)
#include "tst_frmcheck.moc"
