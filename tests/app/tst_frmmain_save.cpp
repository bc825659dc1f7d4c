// File > Save: the game's section written last, every other line kept, the old file left
// whole when anything fails.
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>

#include <functional>

using tamsel::frmMain;

namespace {

const QByteArray ruby = "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n";
// The same section as a save writes it back: the keys spelled as the emulator spells them.
const QByteArray rubySaved = "[AXVE]\r\nrtcEnabled=1\r\nflashSize=65536\r\nsaveType=2\r\n";

// Breaks a working save in the workspace and gives the location to store.
using ArrangeSave = std::function<QString(const fixtures::Workspace &)>;

} // namespace

Q_DECLARE_METATYPE(ArrangeSave)

class TestSave : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Workspace> m_work;
    QString path(const QString &name) const { return m_work->path(name); }
    QString ini() const { return m_work->ini(); }

    void open(frmMain &w, ScriptedUserInterface &ui, const QByteArray &code = "AXVE")
    {
        m_work->openGame(w, ui, code);
    }

private slots:
    void init()
    {
        m_work = std::make_unique<fixtures::Workspace>();
        QFile::remove(QDir::home().filePath("vba-over.ini"));
    }
    void cleanup() { m_work.reset(); }

    void saveThenOpenShowsWhatWasSaved()
    {
        fixtures::writeFile(ini(), "# top\r\n" + ruby + "[AXPE]\r\nsavetype=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        w.Check1->setChecked(false);
        w.Option8->setChecked(true);
        w.Option5->setChecked(true);
        w.mnusave_Click();
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(fixtures::readFile(ini()),
                 QByteArray("# top\r\n[AXPE]\r\nsavetype=1\r\n[AXVE]\r\nrtcEnabled=0\r\n"
                            "flashSize=131072\r\nsaveType=4\r\n"));
        QVERIFY(w.found);
        QCOMPARE(w.sectline, qint16(4));

        ScriptedUserInterface next;
        frmMain again(next);
        open(again, next);
        QVERIFY(again.found);
        QCOMPARE(again.sectline, qint16(4));
        QVERIFY(!again.Check1->isChecked());
        QVERIFY(again.Option8->isChecked());
        QVERIFY(again.Option5->isChecked());
    }

    void savingAgainGivesTheSameBytes()
    {
        fixtures::writeFile(ini(), ruby + "[AXPE]\r\nsavetype=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        w.Option4->setChecked(true);
        w.mnusave_Click();
        const QByteArray first = fixtures::readFile(ini());
        w.mnusave_Click();
        QCOMPARE(fixtures::readFile(ini()), first);
        QCOMPARE(first.count("[AXVE]"), 1);
        QVERIFY(first.endsWith("[AXVE]\r\nrtcEnabled=1\r\nflashSize=65536\r\nsaveType=3\r\n"));
    }

    void appendsANewSectionAndCreatesTheFile()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui); // the file does not exist yet: the moved message
        QCOMPARE(ui.messages.size(), 1);
        w.Check1->setChecked(true);
        w.mnusave_Click();
        // Neither size nor type chosen: no line for either.
        QCOMPARE(fixtures::readFile(ini()), QByteArray("[AXVE]\r\nrtcEnabled=1\r\n"));
        QCOMPARE(w.sectline, qint16(1));
        QVERIFY(w.found);
    }

    void endsAnUnendedLastLineBeforeTheHeader()
    {
        fixtures::writeFile(ini(), "[AXPE]\nsavetype=1");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        w.Option1->setChecked(true);
        w.mnusave_Click();
        // An LF file stays LF.
        QCOMPARE(fixtures::readFile(ini()),
                 QByteArray("[AXPE]\nsavetype=1\n[AXVE]\nrtcEnabled=0\nsaveType=0\n"));
        QCOMPARE(w.sectline, qint16(3));
    }

    void noGameOpenTouchesNoFile()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        w.mnusave_Click();
        QCOMPARE(ui.messages, QStringList{"Please goto File:Open to select a game"});
        QVERIFY(!QFile::exists(ini()));
        QVERIFY(ui.dialogs.isEmpty());
    }

    void nothingStoredSavesToTheDefaultFile()
    {
        TestEnvironment::instance().clearStore();
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui); // empty inipath: the lookup is silent
        QCOMPARE(ui.messages,
                 QStringList{"Click setup to choose the location of VBA-over.ini from File:Setup"});
        w.Option3->setChecked(true);
        w.mnusave_Click();
        const QString fallback = QDir::toNativeSeparators(
            QDir(TestEnvironment::instance().home()).filePath("vba-over.ini"));
        QCOMPARE(w.inipath, fallback);
        QCOMPARE(fixtures::readFile(fallback),
                 QByteArray("[AXVE]\r\nrtcEnabled=0\r\nsaveType=2\r\n"));
        QVERIFY(
            !TestEnvironment::store().contains("location/vblocation")); // the default is not stored
        w.mnusave_Click();
        QCOMPARE(fixtures::readFile(fallback).count("[AXVE]"), 1);
    }

    void keepsLatinBytesOfOtherLines()
    {
        const QByteArray latin = "# Pok\xe9mon \xa9 Nintendo \xff\r\n";
        fixtures::writeFile(ini(), latin + ruby + "[AXPE]\r\n" + latin);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        w.mnusave_Click();
        QCOMPARE(fixtures::readFile(ini()), latin + "[AXPE]\r\n" + latin + rubySaved);
    }

    void aFileEditedSinceTheLookupKeepsEveryForeignLine()
    {
        fixtures::writeFile(ini(), ruby + "[AXPE]\r\nsavetype=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        QCOMPARE(w.sectline, qint16(1));
        // Another program puts two sections in front of it.
        const QByteArray foreign =
            "[BPEE]\r\nsavetype=3\r\n# added elsewhere\r\n[BPRE]\r\nsavetype=3\r\n";
        fixtures::writeFile(ini(), foreign + ruby + "[AXPE]\r\nsavetype=1\r\n");
        w.mnusave_Click();
        QCOMPARE(fixtures::readFile(ini()), foreign + "[AXPE]\r\nsavetype=1\r\n" + rubySaved);
        QCOMPARE(w.sectline, qint16(8));
    }

    void setupToAnotherFileFindsTheSectionThere()
    {
        fixtures::writeFile(ini(), ruby);
        const QString other = path("other.ini");
        fixtures::writeFile(other, "# other\r\n[AXPE]\r\nsavetype=1\r\n" + ruby + "# end\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        ui.answer(other);
        w.mnusetup_Click();
        w.mnusave_Click();
        // The comment after the section introduces what follows: it stays.
        QCOMPARE(fixtures::readFile(other),
                 "# other\r\n[AXPE]\r\nsavetype=1\r\n# end\r\n" + rubySaved);
        QCOMPARE(w.inipath, other);
        QCOMPARE(fixtures::readFile(ini()), ruby);
    }

    // Saved with neither a type nor a size chosen, last in the file: found again, shown as
    // saved, and replaced by the next save rather than followed by a second copy.
    void aSectionWithoutTypeReadsBackAsSaved()
    {
        fixtures::writeFile(ini(), "[AXPE]\r\nsaveType=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        QVERIFY(!w.found);
        w.showSettings(tamsel::GameSettings{true, tamsel::FlashSize::None, tamsel::SaveType::None});
        w.mnusave_Click();
        ScriptedUserInterface next;
        frmMain again(next);
        open(again, next);
        QVERIFY(again.found);
        QCOMPARE(again.sectline, qint16(3));
        QCOMPARE(again.shownSettings(), w.shownSettings());
        again.mnusave_Click();
        QCOMPARE(fixtures::readFile(ini()),
                 QByteArray("[AXPE]\r\nsaveType=1\r\n[AXVE]\r\nrtcEnabled=1\r\n"));
    }

    // A comment that carries the code in characters 2 to 5 is not the game's section: it and
    // the other game's lines after it stay.
    void aCommentCarryingTheCodeIsNoSection()
    {
        const QByteArray file =
            ";AXVE shares its save with BPEE\n[BPEE]\nrtcEnabled=1\nflashSize=131072\n";
        fixtures::writeFile(ini(), file);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        QVERIFY(!w.found);
        w.Option2->setChecked(true);
        w.mnusave_Click();
        QCOMPARE(fixtures::readFile(ini()), file + "[AXVE]\nrtcEnabled=0\nsaveType=1\n");
    }

    // Every game of the emulator's own file, opened and saved through the window with nothing
    // changed: every line outside its section stays byte for byte, the setting lines the
    // window does not show stay, opened again it shows the same, and a second save changes
    // nothing.
    void savesEveryGameOfTheStockFile()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray original = fixtures::readFile(fixtures::sharedSettingsFile());
        const QList<QByteArray> lines = original.split('\n');
        int games = 0, mirroring = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray &header = lines[i];
            if (header.size() != 6 || !header.startsWith('[') || !header.endsWith(']'))
                continue;
            const QByteArray code = header.mid(1, 4);
            // The section: its header and the setting lines up to the blank line, comment or
            // header after them.
            QByteArray section = header + '\n';
            QList<QByteArray> hidden;
            for (qsizetype j = i + 1; j < lines.size(); ++j) {
                const QByteArray &line = lines[j];
                if (line.isEmpty() || line.startsWith('#') || line.startsWith('['))
                    break;
                section += line + '\n';
                if (!line.startsWith("rtcEnabled=") && !line.startsWith("saveType=1")
                    && !line.startsWith("saveType=2") && !line.startsWith("saveType=3")
                    && !line.startsWith("saveType=4") && line != "flashSize=131072")
                    hidden.append(line + '\n');
            }
            QByteArray outside = original;
            outside.remove(original.indexOf(section), section.size());

            fixtures::writeFile(ini(), original);
            ScriptedUserInterface ui;
            frmMain w(ui);
            open(w, ui, code);
            QVERIFY2(w.found, code.constData());
            const tamsel::GameSettings before = w.shownSettings();
            w.mnusave_Click();
            QVERIFY(ui.messages.isEmpty());
            const QByteArray saved = fixtures::readFile(ini());
            QVERIFY2(saved.startsWith(outside), code.constData());
            const QByteArray written = saved.mid(outside.size());
            QVERIFY2(written.startsWith(header + '\n'), written.constData());
            QVERIFY2(written.endsWith(hidden.join()), written.constData());
            mirroring += int(written.contains("mirroringEnabled=1\n"));

            ScriptedUserInterface next;
            frmMain again(next);
            open(again, next, code);
            QCOMPARE(again.shownSettings(), before);
            QCOMPARE(again.sectline, w.sectline);
            again.mnusave_Click();
            QCOMPARE(fixtures::readFile(ini()), saved);
            ++games;
        }
        QCOMPARE(games, 105);
        QCOMPARE(mirroring, 32);
    }

    // Ruby of the stock file, saved with nothing changed: the clock and the size as they were,
    // no type, and the lines that introduce Sapphire where they were.
    void savesRubyOfTheStockFileAsTheEmulatorReadsIt()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray original = fixtures::readFile(fixtures::sharedSettingsFile());
        fixtures::writeFile(ini(), original);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui, "AXVE");
        QVERIFY(w.Check1->isChecked() && w.Option8->isChecked());
        QVERIFY(!w.Option1->isChecked() && !w.Option2->isChecked() && !w.Option3->isChecked()
                && !w.Option4->isChecked() && !w.Option5->isChecked());
        w.mnusave_Click();
        const QByteArray saved = fixtures::readFile(ini());
        QVERIFY(saved.contains("# Pokemon - Ruby Version (USA, Europe)\n\n"
                               "# Pokemon - Sapphire Version (USA, Europe)\n[AXPE]\n"));
        QVERIFY(saved.endsWith("[AXVE]\nrtcEnabled=1\nflashSize=131072\n"));
        QVERIFY(!saved.contains('\r'));
        QCOMPARE(saved.size(), original.size());
    }

    void failedSaveLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<ArrangeSave>("arrange");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder where the file should be")
            << ArrangeSave([](const fixtures::Workspace &work) {
                   QDir().mkpath(work.path("folder.ini") + "/inside");
                   return work.path("folder.ini");
               })
            << "folder";
        QTest::newRow("the parent is a file") << ArrangeSave([](const fixtures::Workspace &work) {
            return work.ini() + "/vba-over.ini";
        }) << "does not exist";
        QTest::newRow("the folder is missing") << ArrangeSave([](const fixtures::Workspace &work) {
            return work.path("gone/vba-over.ini");
        }) << "does not exist";
        QTest::newRow("too many lines") << ArrangeSave([](const fixtures::Workspace &work) {
            fixtures::writeFile(work.ini(), QByteArray("# filler\r\n").repeated(32767));
            return work.ini();
        }) << "32767";
    }
    void failedSaveLeavesEverythingAsItWas()
    {
        QFETCH(ArrangeSave, arrange);
        QFETCH(QString, reason);
        fixtures::writeFile(ini(), ruby);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        const QString target = arrange(*m_work);
        fixtures::storeLocation(target);
        const QByteArray before =
            QFileInfo(target).isFile() ? fixtures::readFile(target) : QByteArray();
        const qint16 sectline = w.sectline;
        w.mnusave_Click();
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].contains(QDir::toNativeSeparators(target)),
                 qPrintable(ui.messages[0]));
        QVERIFY2(ui.messages[0].contains(reason), qPrintable(ui.messages[0]));
        QVERIFY2(ui.messages[0].contains("Nothing was changed"), qPrintable(ui.messages[0]));
        if (QFileInfo(target).isFile())
            QCOMPARE(fixtures::readFile(target), before);
        QCOMPARE(fixtures::readFile(ini()).isEmpty(), false);
        QCOMPARE(w.sectline, sectline);
        QVERIFY(w.found);
        // No half-written file is left beside it.
        QCOMPARE(QDir(m_work->path("."))
                     .entryList(QStringList{"*.ini.*", "*.tmp"}, QDir::Files | QDir::Hidden),
                 QStringList{});
    }

    void savingKeepsTheFilesPermissions()
    {
        TAMSEL_SKIP_ON_WINDOWS("Windows keeps no Unix permissions, only a read-only flag");
        fixtures::writeFile(ini(), ruby);
        QFile::setPermissions(ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ReadGroup);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        w.mnusave_Click();
        const auto unixBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(ini()) & unixBits,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    }
};

TAMSEL_TEST_MAIN(TestSave)
#include "tst_frmmain_save.moc"
