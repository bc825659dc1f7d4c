// Debian's VisualBoyAdvance 1.8 runs the flash-writing ROM with a settings file written by this
// program's own Save (or, for the reading rules, laid out line by line), and the save file it
// writes says what it applied.
#include "fixtures.h"
#include "flashwriter.h"
#include "testenvironment.h"
#include "visualboyadvance.h"

#include "emulator/buildoutcome.h"
#include "emulator/builds.h"
#include "settingsfile/format.h"
#include "settingsfile/save.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <optional>

using namespace tamsel;
using realreader::SaveSeen;

namespace {

struct ReaderCase {
    const char *name;
    QByteArray lines;                  // the settings file, before any save
    std::optional<GameSettings> saved; // then a Save of these settings for `savedCode`
    QByteArray saveFileBefore;         // .vba/game.sav before the run; empty: none
    SaveSeen expected;
    const char *savedCode = "ZZZE";
    bool many = false; // saved the way the folder check's apply saves many sections at once
};

QByteArray bytes(int count, char fill)
{
    return QByteArray(count, fill);
}

const GameSettings flash128{false, FlashSize::K128, SaveType::Flash};

const ReaderCase readerCases[] = {
    {"another game's section only",
     {},
     GameSettings{false, FlashSize::None, SaveType::Eeprom},
     {},
     SaveSeen::Flash64K,
     "AXVE"},
    {"saved: flash 128K", {}, flash128, {}, SaveSeen::Flash128K},
    {"saved: flash 64K",
     {},
     GameSettings{false, FlashSize::K64, SaveType::Flash},
     {},
     SaveSeen::Flash64K},
    {"saved: size 128K, no type",
     {},
     GameSettings{false, FlashSize::K128, SaveType::None},
     {},
     SaveSeen::Flash128K},
    {"saved: size 128K, automatic",
     {},
     GameSettings{true, FlashSize::K128, SaveType::Auto},
     {},
     SaveSeen::Flash128K},
    {"saved: EEPROM",
     {},
     GameSettings{false, FlashSize::None, SaveType::Eeprom},
     {},
     SaveSeen::Eeprom},
    {"saved: SRAM", {}, GameSettings{false, FlashSize::None, SaveType::Sram}, {}, SaveSeen::Sram},
    {"no save memory", "[ZZZE]\nsaveType=5\n", {}, {}, SaveSeen::NoFile},
    {"keys in lower case", "[ZZZE]\nflashsize=131072\nsavetype=1\n", {}, {}, SaveSeen::Flash64K},
    {"header in lower case", "[zzze]\nflashSize=131072\n", {}, {}, SaveSeen::Flash64K},
    {"a value followed by a comment", "[ZZZE]\nsaveType=2 ; SRAM\n", {}, {}, SaveSeen::Sram},
    {"values as atoi reads them: 1x", "[ZZZE]\nsaveType=1x\n", {}, {}, SaveSeen::Eeprom},
    {"values as atoi reads them: 0x20000",
     "[ZZZE]\nflashSize=0x20000\n",
     {},
     {},
     SaveSeen::Flash64K},
    {"the first copy counts",
     "[ZZZE]\nflashSize=131072\n[ZZZE]\nsaveType=1\n",
     {},
     {},
     SaveSeen::Flash128K},
    {"the last line of a key counts",
     "[ZZZE]\nflashSize=65536\nflashSize=131072\n",
     {},
     {},
     SaveSeen::Flash128K},
    {"a header followed by a comment",
     "[ZZZE] ; the game\nflashSize=131072\n",
     {},
     {},
     SaveSeen::Flash128K},
    {"mGBA's save with clock bytes", {}, {}, bytes(131072 + 16, '\xff'), SaveSeen::Flash64K},
    {"a blank 128K save file", {}, {}, bytes(131072, '\xff'), SaveSeen::Flash128K},
    {"a 64K save file, section 128K", {}, flash128, bytes(65536, '\xff'), SaveSeen::Flash64K},
    {"a 32K save file", {}, {}, bytes(32768, '\xff'), SaveSeen::Flash64K},
    {"two blanks before \"=\"", "[ZZZE]\nflashSize  = 131072\n", {}, {}, SaveSeen::Flash64K},
    {"two blanks before \"=\" after the key's line",
     "[ZZZE]\nflashSize=131072\nflashSize  = 131072\n",
     {},
     {},
     SaveSeen::Flash128K},
    {"one blank before \"=\"", "[ZZZE]\nflashSize =131072\n", {}, {}, SaveSeen::Flash128K},
    {"a blank between key and value", "[ZZZE]\nflashSize 131072\n", {}, {}, SaveSeen::Flash128K},
    {"a header and a \"#\" comment",
     "[ZZZE] # Pokemon\nflashSize=131072\n",
     {},
     {},
     SaveSeen::Flash128K},
    {"more right after the header's bracket",
     "[ZZZE]x\nflashSize=131072\n",
     {},
     {},
     SaveSeen::Flash64K},
    {"a byte order mark before the header",
     "\xEF\xBB\xBF[ZZZE]\nflashSize=131072\n",
     {},
     {},
     SaveSeen::Flash64K},
    {"lone CR line ends", "[ZZZE]\rflashSize=131072\r", {}, {}, SaveSeen::Flash64K},
    // Save takes out the copy under "[ZZZE] # Pokemon" too, which the emulator would read first.
    {"saved over a header with a comment",
     "[ZZZE] # Pokemon\nsaveType=2\n",
     flash128,
     {},
     SaveSeen::Flash128K},
    {"applied over a header with a comment",
     "[ZZZE] # Pokemon\nsaveType=2\n[AXVE]\n",
     flash128,
     {},
     SaveSeen::Flash128K,
     "ZZZE",
     true},
};

// 1.8 gives the game what it first uses; the ROM names the library it behaves as, so that the
// outcome here, which knows a game by its names, knows it too.
QByteArray gameRom()
{
    return fixtures::flashWriterRom("ZZZE", {{"FLASH512_V131", 0x1000}});
}

SaveSeen seenOf(SaveMemory memory)
{
    switch (memory) {
    case SaveMemory::None:
        return SaveSeen::NoFile;
    case SaveMemory::Eeprom:
    case SaveMemory::EepromSensor:
        return SaveSeen::Eeprom;
    case SaveMemory::Sram:
        return SaveSeen::Sram;
    case SaveMemory::Flash64K:
        return SaveSeen::Flash64K;
    case SaveMemory::Flash128K:
        return SaveSeen::Flash128K;
    }
    return SaveSeen::Other;
}

// The control runs beside each game in the same folder, under a code no section names: the
// emulator must give it flash 64K, or the run says nothing.
constexpr const char *controlRom = "control.gba";
constexpr int runMilliseconds = 2000;
constexpr int attempts = 4;

struct Observed {
    std::optional<SaveSeen> seen; // none: no attempt had a control that wrote
    int runs = 0;
};

} // namespace

class TestVisualBoyAdvance : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;
    std::map<QString, Observed> m_observed;
    std::map<int, QString> m_folders; // of each case's last run

    QString prepare(const ReaderCase &c, int attempt)
    {
        const QString folder =
            m_root.filePath(QStringLiteral("%1-%2").arg(&c - readerCases).arg(attempt));
        QDir().mkpath(folder + QStringLiteral("/.vba"));
        QByteArray file = c.lines;
        const std::string_view before(file.constData(), std::size_t(file.size()));
        if (c.saved && c.many) {
            const SectionWrite writes[] = {
                {c.savedCode, *c.saved},
                {"AXVE", GameSettings{false, FlashSize::None, SaveType::Eeprom}}};
            file = QByteArray::fromStdString(saveSections(before, writes).bytes);
        } else if (c.saved) {
            file = QByteArray::fromStdString(saveSection(before, c.savedCode, *c.saved).bytes);
        }
        auto write = [](const QString &path, const QByteArray &data) {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
                qFatal("cannot write %s", qPrintable(path));
        };
        write(folder + QStringLiteral("/vba-over.ini"), file);
        m_folders[int(&c - readerCases)] = folder;
        write(folder + QStringLiteral("/game.gba"), gameRom());
        write(folder + QStringLiteral("/") + QLatin1String(controlRom),
              fixtures::flashWriterRom("ZZZC"));
        if (!c.saveFileBefore.isEmpty())
            write(folder + QStringLiteral("/.vba/game.sav"), c.saveFileBefore);
        return folder;
    }

private slots:
    void initTestCase()
    {
        if (realreader::vba18Program().isEmpty())
            QSKIP("VisualBoyAdvance is not installed (Debian's package visualboyadvance)");
        realreader::VirtualDisplays displays(8);
        if (displays.names().isEmpty())
            QSKIP(qPrintable(displays.failure()));

        // Every case that has no believable answer yet runs again, all at once. A case wrote
        // nothing is believed only when two runs with a control that wrote say so.
        std::map<const ReaderCase *, int> noFileRuns;
        qsizetype emulatorRuns = 0, silentControls = 0;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            QList<const ReaderCase *> pending;
            for (const ReaderCase &c : readerCases)
                if (!m_observed[c.name].seen)
                    pending << &c;
            if (pending.isEmpty())
                break;
            QList<realreader::Vba18Run> runs;
            for (const ReaderCase *c : pending) {
                const QString folder = prepare(*c, attempt);
                runs << realreader::Vba18Run{folder, QStringLiteral("game.gba"), {}}
                     << realreader::Vba18Run{folder, QLatin1String(controlRom), {}};
            }
            realreader::runVba18(runs, displays.names(), runMilliseconds);
            emulatorRuns += runs.size();
            for (qsizetype i = 0; i < pending.size(); ++i) {
                const ReaderCase *c = pending[i];
                Observed &observed = m_observed[c->name];
                ++observed.runs;
                if (realreader::saveSeen(runs[2 * i + 1].savePath()) != SaveSeen::Flash64K) {
                    ++silentControls; // this run says nothing
                    continue;
                }
                const SaveSeen seen = realreader::saveSeen(runs[2 * i].savePath());
                if (seen != SaveSeen::NoFile || ++noFileRuns[c] == 2)
                    observed.seen = seen;
            }
        }
        qInfo("%lld runs of the emulator on %lld displays; %lld controls wrote no flash 64K",
              qlonglong(emulatorRuns), qlonglong(displays.names().size()),
              qlonglong(silentControls));
    }

    void appliesWhatItWasMeasuredToApply_data()
    {
        QTest::addColumn<int>("index");
        for (const ReaderCase &c : readerCases)
            QTest::newRow(c.name) << int(&c - readerCases);
    }
    void appliesWhatItWasMeasuredToApply()
    {
        QFETCH(int, index);
        const ReaderCase &c = readerCases[index];
        const Observed &observed = m_observed[c.name];
        if (!observed.seen)
            QFAIL(qPrintable(QStringLiteral("in %1 runs the control ROM never wrote its save file")
                                 .arg(observed.runs)));
        QCOMPARE(realreader::saveSeenName(*observed.seen), realreader::saveSeenName(c.expected));

        // What Tamsel says this build applies, reading the file as it does, is what it wrote.
        const Build &build = *findBuild("vba-1.8");
        const QByteArray file =
            fixtures::readFile(m_folders[index] + QStringLiteral("/vba-over.ini"));
        BuildSurroundings surroundings;
        surroundings.saveFile = c.saveFileBefore.isEmpty()
                                    ? SaveFileState{SaveFileState::Presence::Absent, 0}
                                    : SaveFileState{SaveFileState::Presence::Present,
                                                    std::int64_t(c.saveFileBefore.size())};
        const QByteArray rom = gameRom();
        const BuildOutcome outcome = buildOutcome(
            build, scanRom(std::string_view(rom.constData(), std::size_t(rom.size()))),
            sectionAsRead(build, std::string_view(file.constData(), std::size_t(file.size())),
                          "ZZZE"),
            surroundings);
        QCOMPARE(realreader::saveSeenName(seenOf(outcome.saveMemory)),
                 realreader::saveSeenName(*observed.seen));
    }
};

TAMSEL_TEST_MAIN(TestVisualBoyAdvance)
#include "tst_visualboyadvance.moc"
