// File > Check Folder through the real main window, its folder dialog scripted: the rows as the
// ROMs are read, sorting and the filter, a double-click that opens the game, the apply of the
// selected games' suggestions with its confirmation and undo, a settings file changed between
// the check and the apply, cancel, and closing the window while it reads; with mGBA's file
// chosen, its columns, and the apply that writes it after the settings file.
#include "../check/checkroms.h"
#include "check/reportformats.h"
#include "fixtures.h"
#include "frmcheck.h"
#include "settingsfile/apply.h"
#include "windowcontrols.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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

// mGBA's own kind of file: key bindings, Sapphire's override with EEPROM and an idle loop,
// Ruby's right; Emerald has none, so mGBA gives it flash 64K and no clock.
const QByteArray mgbaOwn = "[gba.input.QT_K]\nkeyA=88\nkeyB=90\n\n"
                           "[override.AXPE]\nsavetype=EEPROM\nidleLoop=0x80002c4\n\n"
                           "[override.AXVE]\nsavetype=FLASH1M\nhardware=1\n"
                           "[ports.qt]\nshowLibrary=0\n";
// With mGBA's file, Sapphire comes first as mGBA gets it wrong too, and so does its section.
const QByteArray lfAppliedSapphireFirst =
    "; my own notes\n\n# Sapphire next\n[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n"
    "[AXPE]\nrtcEnabled=0\nsaveType=2\n"
    "[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\nuseBios=1\n";
// Every line of it outside Sapphire's override.
const QByteArray mgbaOwnOutside = "[gba.input.QT_K]\nkeyA=88\nkeyB=90\n\n\n"
                                  "[override.AXVE]\nsavetype=FLASH1M\nhardware=1\n"
                                  "[ports.qt]\nshowLibrary=0\n";

using Column = CheckRowsModel::Column;

// The column the report calls `name`, as the window shows it.
Column columnNamed(const char *name)
{
    static const QMap<QString, Column> byName = {
        {"verdict", Column::Verdict},
        {"section", Column::Section},
        {"mgba_applies", Column::MgbaApplies},
        {"mgba_verdict", Column::MgbaVerdict},
        {"mgba_suggestion", Column::MgbaFix},
        {"suggestion", Column::Fix},
        {"note", Column::Note},
        {"applies", Column::Applies},
    };
    return byName.value(QLatin1String(name), Column::Note);
}

QString cellOf(frmCheck &check, const QString &fileName, const char *column)
{
    const CheckRowsModel &model = check.model();
    const int index = model.columnOf(columnNamed(column));
    const int file = model.columnOf(Column::File);
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.index(r, file).data().toString() == fileName)
            return index < 0 ? QStringLiteral("(no column)")
                             : model.index(r, index).data().toString();
    }
    return QStringLiteral("(no row)");
}

QString verdictOf(frmCheck &check, const QString &fileName)
{
    return cellOf(check, fileName, "verdict");
}

QStringList headers(frmCheck &check)
{
    QStringList names;
    for (int c = 0; c < check.proxy().columnCount(); ++c)
        names << check.proxy().headerData(c, Qt::Horizontal).toString();
    return names;
}

// The proxy's rows, top to bottom, by file name.
QStringList shownNames(frmCheck &check)
{
    QStringList names;
    const int file = check.model().columnOf(Column::File);
    for (int r = 0; r < check.proxy().rowCount(); ++r)
        names << check.proxy().index(r, file).data().toString();
    return names;
}

const QStringList plainHeaders = {"Game",         "Code",    "File",      "Path",
                                  "Save library", "Section", "Save file", "Emulator gives",
                                  "Verdict",      "Fix",     "Note"};
const QStringList mgbaHeaders = {
    "Game",           "Code",    "File", "Path",       "Save library", "Section",  "Save file",
    "Emulator gives", "Verdict", "Fix",  "mGBA gives", "mGBA verdict", "mGBA fix", "Note"};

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

    // File > mGBA's File..., its dialog scripted.
    void chooseMgbaFile(const QString &config)
    {
        m_f->ui.answer(config);
        m_f->window.findChild<QAction *>("mnuMgbaFile")->trigger();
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
        check.tblRows->sortByColumn(check.model().columnOf(Column::Game), Qt::AscendingOrder);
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
        QCOMPARE(fixtures::caption(m_f->window, "Label2"), QStringLiteral("AXPE"));
        QCOMPARE(fixtures::caption(m_f->window, "Label1"), QStringLiteral("POKEMON SAPP"));
        QVERIFY(fixtures::record(m_f->window).hasSection);
    }

    // A link to a folder outside is not followed; the window's row says so, as the command
    // line's does, and the ROM in it is not read.
    void aLinkToAFolderOutsideHasItsRow()
    {
#ifdef _WIN32
        QSKIP("QFile::link makes shortcut files there, which are no links to follow");
#else
        const QString outside = m_f->work.path("elsewhere");
        put(outside + "/far.gba", image("FAR AWAY", "FARR", "SRAM_V113"));
        m_folder = m_f->work.path("roms");
        put(m_folder + "/emerald.gba", image("POKEMON EMER", "BPEE", "FLASH1M_V103 SIIRTC_V001"));
        QVERIFY(QFile::link(outside, m_folder + "/more"));
        writeFile(m_f->work.ini(), lfSettings);
        frmCheck &check = open();
        QCOMPARE(shownNames(check), (QStringList{"more", "emerald.gba"}));
        QCOMPARE(verdictOf(check, "more"), QStringLiteral("unreadable"));
        QVERIFY2(cellOf(check, "more", "note")
                     .contains("a folder outside the folder checked: not followed"),
                 qPrintable(cellOf(check, "more", "note")));
        QCOMPARE(verdictOf(check, "emerald.gba"), QStringLiteral("ok"));
#endif
    }

    // A ROM named in Latin-1 bytes is opened from its row by those bytes, which the row's
    // text has lost.
    void doubleClickOpensANameThatIsNotText()
    {
#ifdef _WIN32
        QSKIP("every file name is text on Windows");
#else
        m_folder = m_f->work.path("roms");
        put(m_folder + "/emerald.gba", image("POKEMON EMER", "BPEE", "FLASH1M_V103 SIIRTC_V001"));
        const QByteArray name = QFile::encodeName(m_folder) + "/sapph\xefre.gba";
        const auto removeIt = qScopeGuard([&] { ::unlink(name.constData()); });
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const QByteArray rom = image("POKEMON SAPP", "AXPE", "SRAM_V113");
        QCOMPARE(::write(fd, rom.constData(), std::size_t(rom.size())), ssize_t(rom.size()));
        ::close(fd);
        writeFile(m_f->work.ini(), lfSettings);
        frmCheck &check = open();
        QCOMPARE(check.model().rowCount(), 2);
        const int sapphire = int(shownNames(check).indexOf(QFile::decodeName("sapph\xefre.gba")));
        QVERIFY2(sapphire >= 0, qPrintable(shownNames(check).join(',')));
        emit check.tblRows->activated(check.proxy().index(sapphire, 0));
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(fixtures::caption(m_f->window, "Label2"), QStringLiteral("AXPE"));
        QVERIFY(fixtures::record(m_f->window).hasSection);
#endif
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
        // Not written, and the question says so and why, for both games of the code.
        const QString question = m_f->ui.questions.value(0);
        QVERIFY2(!question.contains("AXVE POKEMON RUBY:")
                     && question.contains("2 selected games are left as they are:\n")
                     && question.contains("AXVE POKEMON RUBY (ruby.gba): ROMs that share its code "
                                          "AXVE need different settings")
                     && question.contains("AXVE RUBY HACK (hack.gba): ROMs that share its code"),
                 qPrintable(question));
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
                     && !question.contains("settings file")
                     && question.contains("1 selected game is left as it is:\nZOWN SRAM_GAME "
                                          "(own.gba): no section can give it: "),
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
        QCOMPARE(m_f->ui.messages.size(), 1);
        QVERIFY2(m_f->ui.messages[0].startsWith("None of the selected games has a suggestion to "
                                                "apply:\nZOWN SRAM_GAME (own.gba): no section can "
                                                "give it"),
                 qPrintable(m_f->ui.messages[0]));
    }

    // Another program wrote the file after the check: judged again, asked again, and what is
    // written is what the file as it now stands needs. Where the chosen build reads another
    // file, both questions say so first.
    void theFileChangedBetweenTheCheckAndTheApply_data()
    {
        QTest::addColumn<QString>("build");
        QTest::newRow("the build reads it") << "vbam-2.2";
        QTest::newRow("the build reads another") << "vbam-sdl";
    }
    void theFileChangedBetweenTheCheckAndTheApply()
    {
        QFETCH(QString, build);
        if (build != "vbam-2.2")
            TAMSEL_SKIP_ON_WINDOWS("where VBA-M SDL reads its settings file was measured on "
                                   "Linux only");
        const QString reads = fixtures::fileItReads(build);
        const auto placed = qScopeGuard([&] {
            if (reads != m_f->work.ini())
                QDir(QFileInfo(reads).absolutePath()).removeRecursively();
        });
        m_f->window.findChild<QAction *>("mnuEmulator_" + build)->trigger();
        frmCheck &check = checkFolder();
        check.cmdSelectAttention->click();
        const QByteArray other = "# written meanwhile\n[AXVE]\nsaveType=2\n";
        writeFile(m_f->work.ini(), other);
        m_f->ui.answerQuestion(true);
        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 2);
        QString first; // what the question says before the change
        if (reads != m_f->work.ini())
            first = "VBA-M SDL does not read the settings file "
                    + QDir::toNativeSeparators(m_f->work.ini()) + ": it reads "
                    + QDir::toNativeSeparators(reads) + " (not there yet).";
        for (const QString &question : m_f->ui.questions)
            QVERIFY2(question.startsWith(first), qPrintable(question));
        // The change is said second, after where the build reads.
        const QString changed = "The settings file changed since the games were checked";
        QVERIFY(!m_f->ui.questions[0].contains(changed));
        QVERIFY2(first.isEmpty() ? m_f->ui.questions[1].startsWith(changed)
                                 : m_f->ui.questions[1].contains("file.\n\n" + changed),
                 qPrintable(m_f->ui.questions[1]));
        QCOMPARE(m_f->ui.messages, QStringList());
        const QByteArray rubyFixed = "[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n";
        if (build == "vbam-2.2")
            QCOMPARE(readFile(m_f->work.ini()), "# written meanwhile\n" + rubyFixed);
        else
            QVERIFY2(readFile(m_f->work.ini()).startsWith("# written meanwhile\n"),
                     readFile(m_f->work.ini()).constData());
        QVERIFY(readFile(m_f->work.ini()).contains(rubyFixed));
        QCOMPARE(readFile(tamsel::beforeApplyPath(m_f->work.ini())), other);
        QVERIFY(!QFileInfo::exists(reads) || reads == m_f->work.ini());
    }

    // The main window showing a game the apply changed shows its new settings.
    void theMainWindowShowsTheNewSettings()
    {
        frmCheck &check = checkFolder();
        m_f->ui.answer(m_folder + "/ruby.gba");
        m_f->window.findChild<QAction *>("mnuFileOpen")->trigger();
        QCOMPARE(fixtures::shownSettings(m_f->window).saveType, tamsel::SaveType::Eeprom);
        check.cmdSelectAttention->click();
        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QCOMPARE(fixtures::shownSettings(m_f->window),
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

    // mGBA's columns only with its file chosen; then they count for the order worst first and
    // for the games that need attention: Sapphire, which mGBA gets wrong too, comes before
    // Ruby, and Emerald, right in the settings file, needs attention for mGBA.
    void mgbasColumnsWithItsFileChosen()
    {
        frmCheck &plain = checkFolder();
        QCOMPARE(headers(plain), plainHeaders);
        QCOMPARE(shownNames(plain), (QStringList{"ruby.gba", "sapphire.gba", "emerald.gba"}));
        plain.chkAttention->setChecked(true);
        QCOMPARE(shownNames(plain), (QStringList{"ruby.gba", "sapphire.gba"}));
        plain.close();
        QTRY_VERIFY(!m_f->window.findChild<frmCheck *>("frmCheck"));

        const QString config = m_f->work.path("config.ini");
        writeFile(config, mgbaOwn);
        chooseMgbaFile(config);
        frmCheck &check = open();
        QCOMPARE(headers(check), mgbaHeaders);
        QCOMPARE(cellOf(check, "sapphire.gba", "mgba_applies"),
                 QStringLiteral("EEPROM, clock off"));
        QCOMPARE(cellOf(check, "sapphire.gba", "mgba_verdict"),
                 QStringLiteral("section disagrees with the ROM"));
        QCOMPARE(cellOf(check, "sapphire.gba", "mgba_suggestion"), QStringLiteral("savetype=SRAM"));
        QCOMPARE(cellOf(check, "ruby.gba", "mgba_verdict"), QStringLiteral("ok"));
        QCOMPARE(cellOf(check, "emerald.gba", "verdict"), QStringLiteral("ok"));
        QCOMPARE(cellOf(check, "emerald.gba", "mgba_suggestion"),
                 QStringLiteral("savetype=FLASH1M hardware=1"));
        QCOMPARE(shownNames(check), (QStringList{"sapphire.gba", "ruby.gba", "emerald.gba"}));
        check.chkAttention->setChecked(true);
        QCOMPARE(shownNames(check), (QStringList{"sapphire.gba", "ruby.gba", "emerald.gba"}));
        QVERIFY2(check.lblStatus->text().contains("3 need attention"),
                 qPrintable(check.lblStatus->text()));
        // Sorted by mGBA's verdict alone, the games mGBA gets right come last.
        check.tblRows->sortByColumn(check.model().columnOf(Column::MgbaVerdict),
                                    Qt::DescendingOrder);
        QCOMPARE(shownNames(check).first(), QStringLiteral("ruby.gba"));
    }

    // One confirmation counts both files' changes; declined, neither is written. Then the
    // settings file's one replace, and mGBA's file's one replace with every selected game's
    // override, its other lines byte for byte; the rows are judged again from both.
    void anApplyWritesBothFiles()
    {
        const QString config = m_f->work.path("config.ini");
        writeFile(config, mgbaOwn);
        chooseMgbaFile(config);
        frmCheck &check = checkFolder();
        check.cmdSelectAttention->click();
        QCOMPARE(check.tblRows->selectionModel()->selectedRows().size(), 3);
        m_f->ui.answerQuestion(false);
        check.cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 1);
        const QString question = m_f->ui.questions[0];
        QVERIFY2(question.contains("2 sections to the settings file")
                     && question.contains("2 overrides to mGBA's file "
                                          + QDir::toNativeSeparators(config))
                     && question.contains("AXPE POKEMON SAPP: mGBA's override savetype=SRAM")
                     && question.contains("BPEE POKEMON EMER: mGBA's override savetype=FLASH1M "
                                          "hardware=1")
                     && !question.contains("AXVE POKEMON RUBY: mGBA's"),
                 qPrintable(question));
        QCOMPARE(readFile(m_f->work.ini()), lfSettings);
        QCOMPARE(readFile(config), mgbaOwn);

        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(readFile(m_f->work.ini()), lfAppliedSapphireFirst);
        const QByteArray written = readFile(config);
        QCOMPARE(written, mgbaOwnOutside
                              + "[override.AXPE]\nsavetype=SRAM\nidleLoop=0x80002c4\n"
                                "[override.BPEE]\nsavetype=FLASH1M\nhardware=1\n");
        for (const QString name : {"ruby.gba", "sapphire.gba", "emerald.gba"}) {
            QCOMPARE(verdictOf(check, name), QStringLiteral("ok"));
            QCOMPARE(cellOf(check, name, "mgba_verdict"), QStringLiteral("ok"));
        }
        // The undo takes back the settings file only.
        check.cmdUndo->click();
        QCOMPARE(readFile(m_f->work.ini()), lfSettings);
        QCOMPARE(readFile(config), written);
    }

    // mGBA's folder turned into a file after the check: the settings file is written, and the
    // one message says so, names mGBA's file and why it was not written.
    void mgbasFileFailingAfterTheSettingsFile()
    {
        const QString folder = m_f->work.path("mgba");
        const QString config = folder + "/config.ini";
        QVERIFY(QDir().mkpath(folder));
        writeFile(config, mgbaOwn);
        chooseMgbaFile(config);
        frmCheck &check = checkFolder();
        QVERIFY(QDir(folder).removeRecursively());
        writeFile(folder, "not a folder\n");
        check.cmdSelectAttention->click();
        m_f->ui.answerQuestion(true);
        check.cmdApply->click();
        QCOMPARE(readFile(m_f->work.ini()), lfAppliedSapphireFirst);
        QCOMPARE(readFile(folder), QByteArray("not a folder\n"));
        QCOMPARE(m_f->ui.messages.size(), 1);
        const QString message = m_f->ui.messages[0];
        QVERIFY2(message.startsWith("The settings file " + QDir::toNativeSeparators(m_f->work.ini())
                                    + " was written; mGBA's file was not: ")
                     && message.contains(QDir::toNativeSeparators(config) + ": ")
                     && !message.contains("Nothing was changed"),
                 qPrintable(message));
        QCOMPARE(verdictOf(check, "sapphire.gba"), QStringLiteral("ok"));
        QVERIFY(cellOf(check, "emerald.gba", "mgba_verdict") != QStringLiteral("ok"));
        QVERIFY(check.cmdUndo->isEnabled());
    }

    // A settings file or mGBA's file that cannot be read: one message naming it, and no window
    // to apply from.
    void anUnreadableFile_data()
    {
        QTest::addColumn<bool>("mgbaFolder"); // else the settings file is the folder
        QTest::addColumn<QString>("what");
        QTest::newRow("the settings file") << false << "Could not read the settings file";
        QTest::newRow("mGBA's file") << true << "Could not read mGBA's file";
    }
    void anUnreadableFile()
    {
        QFETCH(bool, mgbaFolder);
        QFETCH(QString, what);
        m_folder = m_f->work.path("roms");
        put(m_folder + "/ruby.gba", image("POKEMON RUBY", "AXVE", "FLASH1M_V103"));
        const QString config = m_f->work.path("config.ini");
        writeFile(config, mgbaOwn);
        chooseMgbaFile(config);
        writeFile(m_f->work.ini(), lfSettings);
        // A folder where the file should be.
        const QString unreadable = mgbaFolder ? config : m_f->work.ini();
        QVERIFY(QFile::remove(unreadable));
        QVERIFY(QDir().mkpath(unreadable));
        m_f->ui.messages.clear();
        m_f->ui.answer(m_folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        QCOMPARE(m_f->ui.messages,
                 QStringList{what + " " + QDir::toNativeSeparators(unreadable)
                             + ": it is a folder, not a file. No folder was checked."});
        QTRY_VERIFY(!m_f->window.findChild<frmCheck *>("frmCheck"));
    }

    // Neither file there: no section and no override, not a refusal.
    void filesNotThereHoldNothing()
    {
        m_folder = m_f->work.path("roms");
        put(m_folder + "/ruby.gba", image("POKEMON RUBY", "AXVE", "FLASH1M_V103"));
        const QString config = m_f->work.path("config.ini");
        writeFile(config, mgbaOwn);
        chooseMgbaFile(config);
        QVERIFY(QFile::remove(config));
        QVERIFY(!QFileInfo::exists(m_f->work.ini()));
        m_f->ui.messages.clear();
        frmCheck &check = open();
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(check.model().rowCount(), 1);
        QCOMPARE(cellOf(check, "ruby.gba", "section"), QStringLiteral("none"));
        // The status line says why.
        const QString status = check.lblStatus->text();
        QVERIFY2(status.contains("The settings file " + QDir::toNativeSeparators(m_f->work.ini())
                                 + " does not exist: every game is judged as having no section.")
                     && status.contains("mGBA's file " + QDir::toNativeSeparators(config)
                                        + " does not exist"),
                 qPrintable(status));
        QCOMPARE(cellOf(check, "ruby.gba", "mgba_suggestion"), QStringLiteral("savetype=FLASH1M"));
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
