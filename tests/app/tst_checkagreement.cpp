// The folder window and tamsel --check agree: over the same folders, for every emulator build,
// with and without the build's own options (vbam.ini) and mGBA's file, with ROMs that share a
// code and files that cannot be read, the real program's json report and the real window's rows
// are the same, byte for byte; and an apply of every row from each writes the same files, byte
// for byte, and leaves the same rows.
#include "../check/checkroms.h"
#include "check/reportformats.h"
#include "emulator/builds.h"
#include "emulator/ownoptions.h"
#include "emulatorpanel.h"
#include "fixtures.h"
#include "frmcheck.h"
#include "headlessrun.h"
#include "testenvironment.h"
#include "userstore.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using checkroms::image;
using checkroms::put;
using checkroms::putZip;
using fixtures::readFile;
using fixtures::writeFile;
using tamsel::frmCheck;

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel");
}

const QByteArray pokemon = "FLASH1M_V103 SIIRTC_V001";

// Ruby's clock and flash lost to an EEPROM line, Sapphire's automatic type with a clock it does
// not have, Emerald right.
const QByteArray settings = "; my own notes\n[AXVE]\nsaveType=1\nuseBios=1\n\n"
                            "# Sapphire next\n[AXPE]\nrtcEnabled=1\nsaveType=0\n"
                            "[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n";

// The wx build's own options: flash 128K with the clock on, for every game.
const QByteArray ownOptions = "[General]\nLanguage=0\n[preferences]\nsaveType=3\nflashSize=1\n"
                              "rtcEnabled=1\n";

const QByteArray mgbaFile = "[gba.input.QT_K]\nkeyA=88\n\n"
                            "[override.AXPE]\nsavetype=EEPROM\nidleLoop=0x80002c4\n\n"
                            "[override.AXVE]\nsavetype=FLASH1M\nhardware=1\n";

enum Part {
    Pokemon = 1,    // Ruby, Sapphire, Emerald
    Eeprom = 2,     // a game naming EEPROM_V124 and one the detection misreads
    SharedCode = 4, // two ROMs of one code with different needs, and a copy of one
    Unreadable = 8, // files that are not ROMs
    Zipped = 16,    // the games in archives
    SettingsFile = 32,
    OwnOptionsFile = 64,
    MgbaFile = 128,
};

// A header whose fixed byte at 0xB2 is not 0x96, its title and code in place.
QByteArray notARom()
{
    QByteArray bytes = image("NOT A GAME", "ZNOT", "SRAM_V113");
    bytes[0xB2] = '\0';
    return bytes;
}

// Every file and its bytes below `folder`, by relative path; folders as empty entries marked.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // The store and the runtime folder are the test's own.
        if (relative.startsWith(".config/Tamsel") || relative.startsWith(".runtime"))
            continue;
        files.insert(relative, it.fileInfo().isDir() ? QByteArray("(folder)") : readFile(path));
    }
    return files;
}

void restore(const QString &folder, const QMap<QString, QByteArray> &files)
{
    for (const QString &relative : snapshot(folder).keys()) {
        const QString path = folder + '/' + relative;
        if (!files.contains(relative) && QFileInfo(path).isFile())
            QFile::remove(path);
    }
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it.value() == "(folder)")
            QDir().mkpath(folder + '/' + it.key());
        else
            put(folder + '/' + it.key(), it.value());
    }
}

QString buildName(const tamsel::Build &build)
{
    return QString::fromUtf8(build.shortName.data(), qsizetype(build.shortName.size()));
}

} // namespace

class TestCheckAgreement : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::WindowFixture> m_f;
    QString m_ini;    // the settings file in use
    QString m_placed; // a settings file put where the chosen build reads it, removed at the end

    QString folder() const { return m_f->work.path("roms"); }
    QString mgbaPath() const { return m_f->work.path("mgba/config.ini"); }

    void makeCase(int parts)
    {
        const QString roms = folder();
        QDir().mkpath(roms);
        const auto rom = [&](const QString &name, const QByteArray &bytes) {
            if (parts & Zipped)
                putZip(roms + '/' + name + ".zip", bytes, name.toLatin1() + ".gba");
            else
                put(roms + '/' + name + ".gba", bytes);
        };
        if (parts & Pokemon) {
            rom("ruby", image("POKEMON RUBY", "AXVE", pokemon));
            rom("sapphire", image("POKEMON SAPP", "AXPE", "SRAM_V113"));
            rom("emerald", image("POKEMON EMER", "BPEE", pokemon));
        }
        if (parts & Eeprom) {
            rom("eeprom", image("EEPROM GAME", "AEEE", "EEPROM_V124"));
            rom("hack", image("FLASHEEP", "ZHCK", pokemon));
        }
        if (parts & SharedCode) {
            rom("sub/first", image("SHARED ONE", "ASHE", "SRAM_V113"));
            rom("sub/second", image("SHARED TWO", "ASHE", "FLASH1M_V103"));
            rom("copy", image("POKEMON RUBY", "AXVE", pokemon));
        }
        if (parts & Unreadable) {
            put(roms + "/short.gba", "too short to be a ROM");
            put(roms + "/broken.zip", "PK\x03\x04 not an archive at all");
            QVERIFY(fixtures::writeZip(roms + "/text.zip", {{"readme.txt", "hello", true}}));
            put(roms + "/notrom.gba", notARom());
            putZip(roms + "/notrom.zip", notARom(), "notrom.gba");
        }
        if (parts & SettingsFile)
            writeFile(m_ini, settings);
        else
            QFile::remove(m_ini);
        if (parts & OwnOptionsFile)
            put(tamsel::findOwnOptions(m_ini).path, ownOptions);
        // mGBA run once: the folder its file goes in is there, so an apply can write it.
        QDir().mkpath(QFileInfo(tamsel::userstore::mgbaConfigOrDefault(*tamsel::findBuild("mgba")))
                          .absolutePath());
        if (parts & MgbaFile) {
            put(mgbaPath(), mgbaFile);
            tamsel::userstore::writeMgbaConfig(mgbaPath());
        }
    }

    fixtures::Run runCommandLine(const tamsel::Build &build, int parts, bool apply)
    {
        QStringList arguments = {"--check",  folder(), "--settings", m_ini,
                                 "--format", "json",   "--emulator", buildName(build)};
        if (parts & MgbaFile)
            arguments << "--mgba" << mgbaPath();
        if (apply)
            arguments << "--apply";
        return fixtures::runWithoutDisplay(program(), arguments);
    }

    // The settings file in use where `build` reads it, so that both faces judge the file the
    // build reads; where this system has no place for it, the workspace's.
    void useTheFileItReads(const QString &build)
    {
        const QString reads = fixtures::fileItReads(build);
        if (reads.isEmpty() || reads == m_f->work.ini())
            return;
        m_ini = m_placed = reads;
        fixtures::storeLocation(m_ini);
    }

    // The build chosen as a player chooses it, in the window's Emulator menu.
    void chooseInTheWindow(const QString &build)
    {
        auto *action = m_f->window.findChild<QAction *>("mnuEmulator_" + build);
        QVERIFY(action);
        action->trigger();
        QVERIFY(action->isChecked());
    }

    // The window over the folder, every ROM read.
    frmCheck *openWindow()
    {
        m_f->ui.answer(folder());
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        auto *check = m_f->window.findChild<frmCheck *>("frmCheck");
        if (check && !QTest::qWaitFor([check] { return !check->reading(); }, 20000))
            return nullptr;
        return check;
    }

    static QByteArray rowsOf(frmCheck &check)
    {
        return tamsel::writeReport(check.model().rows(), tamsel::ReportFormat::Json,
                                   check.model().withMgba());
    }

private slots:
    void init()
    {
        TestEnvironment::instance().clearStore();
        m_f = std::make_unique<fixtures::WindowFixture>();
        m_ini = m_f->work.ini();
    }
    void cleanup()
    {
        m_f.reset();
        if (!m_placed.isEmpty())
            QDir(QFileInfo(m_placed).absolutePath()).removeRecursively();
        m_placed.clear();
    }

    void theWindowAndTheCommandLineAgree_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("build");
        const QList<QPair<const char *, int>> cases = {
            {"settings file", Pokemon | Eeprom | SettingsFile},
            {"no settings file", Pokemon | Eeprom},
            {"own options", Pokemon | Eeprom | SettingsFile | OwnOptionsFile},
            {"mGBA's file", Pokemon | Eeprom | SettingsFile | MgbaFile},
            {"own options and mGBA's file",
             Pokemon | Eeprom | SettingsFile | OwnOptionsFile | MgbaFile},
            {"shared codes", Pokemon | SharedCode | SettingsFile | MgbaFile},
            {"unreadable files", Pokemon | Unreadable | SettingsFile},
            {"archives", Pokemon | Eeprom | SharedCode | Zipped | SettingsFile | OwnOptionsFile},
        };
        for (const auto &[name, parts] : cases)
            for (const tamsel::Build &build : tamsel::builds())
                QTest::addRow("%s, %s", name, build.shortName.data()) << parts << buildName(build);
    }
    void theWindowAndTheCommandLineAgree()
    {
        QFETCH(int, parts);
        QFETCH(QString, build);
        const tamsel::Build &chosen = *tamsel::findBuild(build.toStdString());
        chooseInTheWindow(build);
        useTheFileItReads(build);
        makeCase(parts);
        // The ROMs and mGBA's file in the workspace, the settings file in the home folder.
        const QString home = TestEnvironment::instance().home();
        const QString work = m_f->work.path(QStringLiteral("."));
        const QMap<QString, QByteArray> workBefore = snapshot(work);
        const QMap<QString, QByteArray> homeBefore = snapshot(home);

        const fixtures::Run checked = runCommandLine(chosen, parts, false);
        QVERIFY2(checked.exitCode == 0 || checked.exitCode == 1, checked.err.constData());
        const fixtures::Run applied = runCommandLine(chosen, parts, true);
        QVERIFY2(applied.exitCode == 0 || applied.exitCode == 1, applied.err.constData());
        const QMap<QString, QByteArray> workByCommandLine = snapshot(work);
        const QMap<QString, QByteArray> homeByCommandLine = snapshot(home);
        restore(work, workBefore);
        restore(home, homeBefore);
        QCOMPARE(snapshot(work), workBefore);

        frmCheck *check = openWindow();
        QVERIFY(check);
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(rowsOf(*check), checked.out);

        // Every row selected and applied, as --apply applies every row.
        check->tblRows->selectAll();
        m_f->ui.answerQuestion(true);
        check->cmdApply->click();
        QCOMPARE(snapshot(work), workByCommandLine);
        QCOMPARE(snapshot(home), homeByCommandLine);
        QCOMPARE(rowsOf(*check), applied.out);
        // The command line wrote something in the cases that have something to write, so the
        // comparison above is of an apply, not of two untouched trees.
        // Every case has something to write, so this compares an apply, not two untouched
        // trees; only mGBA itself, with no file of its own chosen, reads nothing Tamsel writes.
        const bool wrote = workByCommandLine != workBefore || homeByCommandLine != homeBefore;
        QCOMPARE(wrote, build != "mgba" || (parts & (MgbaFile | SettingsFile)) != 0);
    }

    // The file in use is not the one the build reads (SDL reads its own folder, the file is in
    // the wx build's), which is not there yet or holds other sections: both faces judge by the
    // file the build reads and say so on every row; an apply from each writes the file in use,
    // judged by it, byte for byte the same, and the window's question says where the build
    // reads; after it the window's rows are what --check says of the files as written.
    void aFileTheBuildDoesNotRead_data()
    {
        QTest::addColumn<QByteArray>("readsBytes"); // the file SDL reads; empty: not there
        QTest::addColumn<QString>("readsSaid");     // how the question names it
        QTest::newRow("not there yet") << QByteArray() << " (not there yet)";
        QTest::newRow("other sections")
            << QByteArray("[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n") << "";
    }
    void aFileTheBuildDoesNotRead()
    {
        QFETCH(QByteArray, readsBytes);
        QFETCH(QString, readsSaid);
        TAMSEL_SKIP_ON_WINDOWS("where VBA-M SDL reads its settings file was measured on Linux "
                               "only");
        const tamsel::Build &sdl = *tamsel::findBuild("vbam-sdl");
        chooseInTheWindow(QStringLiteral("vbam-sdl"));
        m_placed = fixtures::fileItReads(QStringLiteral("vbam-sdl"));
        QVERIFY(m_placed != m_ini);
        const int parts = Pokemon | Eeprom | SettingsFile;
        makeCase(parts);
        if (!readsBytes.isEmpty())
            writeFile(m_placed, readsBytes);
        const QString home = TestEnvironment::instance().home();
        const QString work = m_f->work.path(QStringLiteral("."));
        const QMap<QString, QByteArray> workBefore = snapshot(work);
        const QMap<QString, QByteArray> homeBefore = snapshot(home);

        const fixtures::Run checked = runCommandLine(sdl, parts, false);
        QCOMPARE(checked.exitCode, 1);
        const QJsonArray rows = QJsonDocument::fromJson(checked.out).array();
        QCOMPARE(rows.size(), 5);
        for (const QJsonValue &row : rows)
            QCOMPARE(row.toObject().value("verdict").toString(),
                     QStringLiteral("settings_file_not_read"));
        const fixtures::Run applied = runCommandLine(sdl, parts, true);
        QVERIFY2(applied.exitCode == 0 || applied.exitCode == 1, applied.err.constData());
        const QMap<QString, QByteArray> workByCommandLine = snapshot(work);
        const QMap<QString, QByteArray> homeByCommandLine = snapshot(home);
        // --apply wrote the file in use, and left the one SDL reads as it was.
        QVERIFY(readFile(m_ini) != settings);
        if (readsBytes.isEmpty())
            QVERIFY(!QFileInfo::exists(m_placed));
        else
            QCOMPARE(readFile(m_placed), readsBytes);
        const fixtures::Run rechecked = runCommandLine(sdl, parts, false);
        QCOMPARE(rechecked.exitCode, 1);
        restore(work, workBefore);
        restore(home, homeBefore);
        QCOMPARE(snapshot(home), homeBefore);

        frmCheck *check = openWindow();
        QVERIFY(check);
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(rowsOf(*check), checked.out);

        check->tblRows->selectAll();
        m_f->ui.answerQuestion(true);
        check->cmdApply->click();
        QCOMPARE(m_f->ui.questions.size(), 1);
        const QString said = "VBA-M SDL does not read the settings file "
                             + QDir::toNativeSeparators(m_ini) + ": it reads "
                             + QDir::toNativeSeparators(m_placed) + readsSaid + ".";
        QVERIFY2(m_f->ui.questions.front().startsWith(said), qPrintable(m_f->ui.questions.front()));
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(snapshot(work), workByCommandLine);
        QCOMPARE(snapshot(home), homeByCommandLine);
        QCOMPARE(rowsOf(*check), rechecked.out);
        // Undone, the file in use is as it was and the rows are those of the first check.
        QVERIFY(check->cmdUndo->isEnabled());
        check->cmdUndo->click();
        QCOMPARE(m_f->ui.messages, QStringList());
        QCOMPARE(readFile(m_ini), settings);
        QCOMPARE(rowsOf(*check), checked.out);
    }

    // A .gba, or an archive's first entry, whose header's fixed byte is wrong is no ROM: its row
    // says so in both faces, and File > Open shows what it read with the same words below.
    void notARomImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("image") << "notrom.gba";
        QTest::newRow("archive") << "notrom.zip";
    }
    void notARomImage()
    {
        QFETCH(QString, name);
        makeCase(Unreadable | SettingsFile);
        const QString why = "not a ROM image: the header's fixed byte at 0xB2 is 0x00, where "
                            "every Game Boy Advance ROM has 0x96";
        const fixtures::Run run = runCommandLine(tamsel::defaultBuild(), SettingsFile, false);
        QJsonObject row;
        for (const QJsonValue &value : QJsonDocument::fromJson(run.out).array())
            if (QFileInfo(value.toObject().value("path").toString()).fileName() == name)
                row = value.toObject();
        QCOMPARE(row.value("verdict").toString(), QStringLiteral("unreadable"));
        QCOMPARE(row.value("code").toString(), QString());
        QCOMPARE(row.value("note").toString(), why);

        frmCheck *check = openWindow();
        QVERIFY(check);
        const tamsel::CheckRowsModel &model = check->model();
        using Column = tamsel::CheckRowsModel::Column;
        int shown = -1;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, model.columnOf(Column::File)).data().toString() == name)
                shown = r;
        QVERIFY(shown >= 0);
        QCOMPARE(model.index(shown, model.columnOf(Column::Verdict)).data().toString(),
                 QStringLiteral("unreadable"));
        QCOMPARE(model.index(shown, model.columnOf(Column::Note)).data().toString(), why);
        check->close();

        m_f->ui.answer(folder() + '/' + name);
        m_f->window.findChild<QAction *>("mnuFileOpen")->trigger();
        QCOMPARE(m_f->window.Label2->text(), QStringLiteral("ZNOT"));
        // The panel's verdict, its first line, says it.
        const QString panel = m_f->window.fraEmulator->lblVerdict->text();
        QVERIFY2(panel.startsWith("Not a ROM image: the header's fixed byte at 0xB2 is 0x00"),
                 qPrintable(panel));
        QVERIFY2(panel.startsWith("Not a ROM image: the header's fixed byte at 0xB2 is 0x00"),
                 qPrintable(panel));
        QVERIFY(!m_f->window.fraEmulator->cmdUseRom->isEnabled());
    }

    // Where the build's own options (its vbam.ini) decide and no section can change them, the
    // verdict and the fix name those options, in both faces; where a section can, it is the fix.
    void theBuildsOwnOptions_data()
    {
        QTest::addColumn<QByteArray>("options"); // the vbam.ini; empty for none
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("fix");
        const QByteArray flash = "[preferences]\nsaveType=3\nflashSize=1\nrtcEnabled=1\n";
        const QString options = "Options > Game Boy Advance > Configure: Save type EEPROM and "
                                "the clock off";
        QTest::newRow("2.2, options give flash") << flash << "vbam-2.2"
                                                 << "own_options_disagree" << options;
        QTest::newRow("next, options give flash") << flash << "vbam-next"
                                                  << "no_section"
                                                  << "rtcEnabled=0 saveType=1";
        QTest::newRow("2.2, options give EEPROM")
            << QByteArray("[preferences]\nsaveType=1\nrtcEnabled=0\n") << "vbam-2.2"
            << "ok"
            << "";
        QTest::newRow("2.2, options as shipped") << QByteArray() << "vbam-2.2"
                                                 << "ok"
                                                 << "";
    }
    void theBuildsOwnOptions()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, build);
        QFETCH(QString, verdict);
        QFETCH(QString, fix);
        const tamsel::Build &chosen = *tamsel::findBuild(build.toStdString());
        chooseInTheWindow(build);
        put(folder() + "/eeprom.gba", image("EEPROM GAME", "AEEE", "EEPROM_V124"));
        writeFile(m_f->work.ini(), "; mine\n");
        if (!options.isEmpty())
            put(tamsel::findOwnOptions(m_f->work.ini()).path, options);

        const fixtures::Run run = runCommandLine(chosen, SettingsFile, false);
        const QJsonObject row = QJsonDocument::fromJson(run.out).array().first().toObject();
        QCOMPARE(row.value("verdict").toString(), verdict);
        QCOMPARE(row.value("suggestion").toString(), fix);

        frmCheck *check = openWindow();
        QVERIFY(check);
        QCOMPARE(check->model().rowCount(), 1);
        using Column = tamsel::CheckRowsModel::Column;
        const auto cell = [&](Column column) {
            return check->model().index(0, check->model().columnOf(column)).data().toString();
        };
        const tamsel::BuildVerdict judged = check->model().rows().front().verdict;
        QCOMPARE(QString::fromUtf8(tamsel::buildVerdictName(judged).data()), verdict);
        QCOMPARE(cell(Column::Verdict),
                 QString::fromUtf8(tamsel::buildVerdictWords(judged).data()));
        QCOMPARE(cell(Column::Fix), fix);
        // No section is offered where none can help: the apply leaves the file alone.
        if (verdict == "own_options_disagree") {
            check->tblRows->selectAll();
            check->cmdApply->click();
            QCOMPARE(readFile(m_f->work.ini()), QByteArray("; mine\n"));
            QVERIFY2(m_f->ui.messages.value(0).contains("EEPROM GAME (eeprom.gba): no section can "
                                                        "give it"),
                     qPrintable(m_f->ui.messages.value(0)));
        }
    }
};

TAMSEL_TEST_MAIN(TestCheckAgreement)
#include "tst_checkagreement.moc"
