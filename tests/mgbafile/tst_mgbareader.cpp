// The real reader: Debian's mgba-sdl runs a ROM that programs one byte of flash, with a
// config.ini written by the program's own save, and the size of the save file it writes says
// which save memory and clock it gave the game. Skipped, saying why, where mgba-sdl or Xvfb is
// not installed (tools/bootstrap test installs both).
#include "emulator/mgbaoutcome.h"
#include "mgbafile/mgbafile.h"

#include "fixtures.h"

#include <QtTest>

using namespace tamsel;
using namespace tamsel::mgba;

Q_DECLARE_METATYPE(GameSettings)

namespace {

void putWord(QByteArray &image, qsizetype at, quint32 word)
{
    for (int i = 0; i < 4; ++i)
        image[at + i] = char((word >> (8 * i)) & 0xFF);
}

// 1 MiB whose code writes 0xAA to 0x5555, 0x55 to 0x2AAA, 0xA0 to 0x5555 (flash's program
// command) and then 0x42 to offset 0 of the save memory, and loops. It names no save library,
// and its code is one mGBA does not know, so only config.ini decides.
QByteArray flashWriter(const QByteArray &code4 = "ZZZE")
{
    QByteArray image(1 << 20, '\0');
    putWord(image, 0, 0xEA00002E); // b 0x080000C0
    image.replace(0xA0, 12, "FLASH WRITER");
    image.replace(0xAC, 4, code4);
    const quint32 code[] = {0xE59F0028, 0xE59F1028, 0xE3A020AA, 0xE5C02000, 0xE3A02055,
                            0xE5C12000, 0xE3A020A0, 0xE5C02000, 0xE59F3010, 0xE3A02042,
                            0xE5C32000, 0xEAFFFFFE, 0x0E005555, 0x0E002AAA, 0x0E000000};
    for (qsizetype i = 0; i < qsizetype(std::size(code)); ++i)
        putWord(image, 0xC0 + 4 * i, code[i]);
    return image;
}

// mGBA's own kind of file around the override.
const QByteArray otherSections =
    "[gba.input.QT_K]\nkeyA=88\nkeyB=90\n\n[ports.qt]\nshowLibrary=0\n";

} // namespace

class MgbaReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_mgba = QStandardPaths::findExecutable("mgba", {"/usr/games"});
        if (m_mgba.isEmpty())
            m_mgba = QStandardPaths::findExecutable("mgba");
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (m_mgba.isEmpty())
            QSKIP("mgba-sdl is not installed (/usr/games/mgba): apt-get install mgba-sdl");
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed: apt-get install xvfb");
        // A display of its own, from a range other tests leave alone.
        for (int n = 150; n <= 159 && m_display.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_xvfb.start(xvfb, {QStringLiteral(":%1").arg(n), "-screen", "0", "640x480x24",
                                "-nolisten", "tcp"});
            QVERIFY(m_xvfb.waitForStarted());
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            QDeadlineTimer ready(10000);
            while (!QFile::exists(socket) && m_xvfb.state() == QProcess::Running
                   && !ready.hasExpired())
                QTest::qWait(50);
            if (m_xvfb.state() == QProcess::Running && QFile::exists(socket)) {
                m_display = QStringLiteral(":%1").arg(n);
            } else {
                m_xvfb.kill();
                m_xvfb.waitForFinished();
            }
        }
        if (m_display.isEmpty())
            QSKIP("no free X display from :150 to :159 for Xvfb");
    }

    void cleanupTestCase()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished();
        }
    }

    void saveSize_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<GameSettings>("shown");
        QTest::addColumn<qint64>("size");
        const QByteArray flashAndClock = "[override.ZZZE]\nsavetype=FLASH1M\nhardware=1\n";
        QTest::newRow("Flash 128K: FLASH1M")
            << otherSections << GameSettings{false, FlashSize::K128, SaveType::Flash}
            << qint64(131072);
        QTest::newRow("Flash 128K and the clock: FLASH1M and 16 bytes of clock")
            << otherSections << GameSettings{true, FlashSize::K128, SaveType::Flash}
            << qint64(131088);
        QTest::newRow("EEPROM") << otherSections + flashAndClock
                                << GameSettings{false, FlashSize::K128, SaveType::Eeprom}
                                << qint64(8192);
        QTest::newRow("SRAM, the clock cleared")
            << flashAndClock + otherSections << GameSettings{false, FlashSize::None, SaveType::Sram}
            << qint64(32768);
        QTest::newRow("no type option keeps NONE")
            << otherSections + "[override.ZZZE]\nsavetype=NONE\n"
            << GameSettings{false, FlashSize::None, SaveType::None} << qint64(0);
        // Files whose lines mGBA reads in its own way.
        QTest::newRow("two copies, a continued hardware line, CR LF")
            << QByteArray("[override.ZZZE]\r\nsavetype=SRAM\r\nhardware=0\r\n  3\r\n[ports.qt]\r\n"
                          "x=1\r\n[override.ZZZE]\r\nidleLoop=0x80000c0\r\n")
            << GameSettings{true, FlashSize::K128, SaveType::Flash} << qint64(131088);
        // mGBA does not end a line at a lone CR: an override in a file of CR-only lines is
        // one line to it and not applied (flash 64K, as with none). The program refuses to
        // save into such a file, and reads no override there either.
        QTest::newRow("CR-only lines: refused, and no override to mGBA")
            << QByteArray("[ports.qt]\rx=1\r[override.ZZZE]\rsavetype=SRAM\r")
            << GameSettings{false, FlashSize::None, SaveType::Sram} << qint64(65536);
        QTest::newRow("a byte order mark before the override")
            << QByteArray("\xEF\xBB\xBF[override.ZZZE]\nsavetype=SRAM\nhardware=2\n[ports.qt]\n")
            << GameSettings{true, FlashSize::K64, SaveType::Flash} << qint64(65552);
        QTest::newRow("a long line before the override")
            << QByteArray(";" + QByteArray(300, 'x') + "\n[override.ZZZE]\nsavetype=NONE\n")
            << GameSettings{false, FlashSize::K128, SaveType::Flash} << qint64(131072);
        QTest::newRow("an indented header after a setting is none")
            << QByteArray("[ports.qt]\nx=1\n  [override.ZZZE]\nsavetype=FLASH1M\n")
            << GameSettings{false, FlashSize::None, SaveType::Sram} << qint64(32768);
        QTest::newRow("Auto.: mGBA's detection, flash 64K")
            << flashAndClock << GameSettings{false, FlashSize::K128, SaveType::Auto}
            << qint64(65536);
    }

    void saveSize()
    {
        QFETCH(QByteArray, before);
        QFETCH(GameSettings, shown);
        QFETCH(qint64, size);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(".config/mgba"));
        const QString config = home.filePath(".config/mgba/config.ini");
        fixtures::writeFile(config, before);
        const bool crOnly = !before.contains('\n') && before.contains('\r');
        const std::optional<Failure> saved = MgbaFile().save(config, "ZZZE", shown);
        QCOMPARE(bool(saved), crOnly);
        if (crOnly)
            QCOMPARE(fixtures::readFile(config), before);
        const qint64 written = run(home, flashWriter());
        QVERIFY2(!m_quitByItself, m_output.constData());
        QVERIFY2(written >= 0,
                 qPrintable("mGBA wrote no save file; config.ini:\n" + fixtures::readFile(config)));
        QCOMPARE(written, size);
        // What the program says mGBA will do, where the override decides.
        const OverrideValues values = MgbaFile().lookup(config, "ZZZE").values;
        if (crOnly) {
            QVERIFY(!values.hasOverride);
            return;
        }
        const std::optional<std::uint32_t> said =
            mgbaOutcome(values, RomScan{}, "ZZZE").saveFileSize();
        if (said)
            QCOMPARE(qint64(*said), size);
        else
            QCOMPARE(shown.saveType, SaveType::Auto);
    }

    // config.ini as it stands and the game's code: what mGBA gives the game is what the
    // program says it gives.
    void givesWhatTheProgramSays_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<qint64>("size");
        QTest::newRow("SRAM512: 64 KiB of SRAM")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM512\n") << QByteArray("ZZZE")
            << qint64(65536);
        QTest::newRow("a code starting with F and no override: EEPROM")
            << QByteArray() << QByteArray("FZZE") << qint64(8192);
        QTest::newRow("a code starting with F, its override decides")
            << QByteArray("[override.FZZE]\nsavetype=FLASH512\n") << QByteArray("FZZE")
            << qint64(65536);
    }
    void givesWhatTheProgramSays()
    {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, code);
        QFETCH(qint64, size);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(".config/mgba"));
        const QString path = home.filePath(".config/mgba/config.ini");
        fixtures::writeFile(path, config);
        const std::string gameCode = code.toStdString();
        const OverrideValues values = MgbaFile().lookup(path, gameCode).values;
        const std::optional<std::uint32_t> said =
            mgbaOutcome(values, RomScan{}, gameCode).saveFileSize();
        QVERIFY(said);
        QCOMPARE(qint64(*said), size);
        const qint64 written = run(home, flashWriter(code));
        QVERIFY2(!m_quitByItself, m_output.constData());
        QCOMPARE(written, size);
    }

private:
    // Runs mGBA on `rom` in `home` and gives the size of the save file it wrote; -1 for none.
    qint64 run(const QTemporaryDir &home, const QByteArray &rom)
    {
        fixtures::writeFile(home.filePath("game.gba"), rom);
        // The emulator makes the save file when it starts the game, gives it its size when
        // the game first writes, and writes it whole as it quits, on SIGTERM.
        QProcess mgba;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("SDL_AUDIODRIVER", "dummy");
        mgba.setProcessEnvironment(env);
        mgba.setWorkingDirectory(home.path());
        mgba.setProcessChannelMode(QProcess::MergedChannels);
        mgba.start(m_mgba, {"game.gba"});
        if (!mgba.waitForStarted())
            return -1;
        QDeadlineTimer started(20000);
        while (!QFile::exists(home.filePath("game.sav")) && mgba.state() == QProcess::Running
               && !started.hasExpired())
            QTest::qWait(50);
        m_quitByItself = mgba.waitForFinished(1500);
        if (!m_quitByItself)
            mgba.terminate();
        mgba.waitForFinished(10000);
        m_output = mgba.readAll();
        const QFileInfo save(home.filePath("game.sav"));
        return save.exists() ? save.size() : -1;
    }

    bool m_quitByItself = false; // it must run until it is told to quit
    QByteArray m_output;
    QString m_mgba;
    QString m_display;
    QProcess m_xvfb;
};

QTEST_GUILESS_MAIN(MgbaReader)
#include "tst_mgbareader.moc"
