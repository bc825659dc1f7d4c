// mGBA's config.ini: the game's override read as mGBA 0.10 reads it (each rule as measured
// with mgba-sdl), written by the promises of a save (every other line kept, every copy replaced
// by one, keys and bits the window does not set kept) and on disk (where it lives:
// tst_settingsplaces).
#include "mgbafile/configfile.h"
#include "mgbafile/mgbafile.h"

#include "fixtures.h"

#include <QtTest>

#include <sys/stat.h>

using namespace tamsel;
using namespace tamsel::mgba;
using fixtures::bytesOf;
using fixtures::view;

// QTest keeps each column's value by its metatype, so this type must be declared before
// saving_data and saveAfterQuestion_data can add GameSettings columns and QFETCH can take them
// back.
Q_DECLARE_METATYPE(GameSettings)

namespace {

// 2^64 - 1, or 18446744073709551615: what -1 wraps to, and where a number too large for 64 bits
// stops.
constexpr std::uint64_t largest = ~std::uint64_t(0);

// The state of the window as a row names it.
GameSettings window(SaveType type, FlashSize size = FlashSize::None, bool clock = false)
{
    // The arguments come in another order than the members: the type first, as each row names one,
    // while the size and the clock may be left out and then mean no flash size and clock off.
    return GameSettings{clock, size, type};
}

// Gives "-" both where no savetype was given and where its value was refused; a row tells the
// missing override apart through hasOverride.
QString typeText(const OverrideValues &values)
{
    return values.saveType ? QString::fromLatin1(savetypeName(*values.saveType)) : QString("-");
}

// Written in decimal whatever the file's notation, so hardware:0x10 is expected as "16". A "-"
// means no readable value, which is not the same as "0".
QString hardwareText(const OverrideValues &values)
{
    return values.hardware ? QString::number(*values.hardware) : QString("-");
}

// A config.ini as mGBA leaves it, with keys of its own and an override with a rumble bit and
// an idle loop.
const QByteArray mgbaOwn = "; mGBA's own configuration\n"
                           "[gba.input.QT_K]\n"
                           "keyA=88\n"
                           "keyB=90\n"
                           "\n"
                           "[override.ZZZE]\n"
                           "savetype=SRAM\n"
                           "idleLoop=0x80002c4\n"
                           "hardware=3\n"
                           "\n"
                           "[ports.qt]\n"
                           "showLibrary=0\n";
// What is left of mgbaOwn once its override is taken out: the header and its three settings go,
// but the blank line after them is outside the override and stays, hence two blank lines in a row.
const QByteArray mgbaOwnOutside = "; mGBA's own configuration\n"
                                  "[gba.input.QT_K]\n"
                                  "keyA=88\n"
                                  "keyB=90\n"
                                  "\n"
                                  "\n"
                                  "[ports.qt]\n"
                                  "showLibrary=0\n";

} // namespace

// The rules for text are tested in memory through lookupOverride, readHardware and saveOverride;
// MgbaFile is tested on files in a QTemporaryDir of each test's own. A slot ending in _data fills
// the table whose rows the slot of the same name runs through. Nothing is shared between tests,
// and the game looked for is ZZZE except in unnamedCodes.
class MgbaConfig : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a whole config.ini and what a lookup of ZZZE must find in it. An override
    // counts as there once its header is read, even if none of its values can be used, so true may
    // stand beside two "-".
    void reading_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("hasOverride");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("bits");
        // A semicolon and 197 letters, one byte short of a 199-byte piece, so the next byte a row
        // adds is the last of the first piece.
        const QByteArray piece198 = ";" + QByteArray(197, 'x');

        QTest::newRow("savetype and hardware")
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M\nhardware=1\n") << true << "FLASH1M"
            << "1";
        QTest::newRow("no override")
            << QByteArray("[override.ZZZF]\nsavetype=SRAM\n") << false << "-"
            << "-";
        QTest::newRow("values in any letter case")
            << QByteArray("[override.ZZZE]\nsavetype=flash1m\n") << true << "FLASH1M"
            << "-";
        QTest::newRow("header in other letter case: not the game's")
            << QByteArray("[Override.ZZZE]\nsavetype=SRAM\n[override.zzze]\nsavetype=SRAM\n")
            << false << "-"
            << "-";
        // The header alone makes hasOverride true; the two settings are there but under names that
        // are not looked up.
        QTest::newRow("keys in other letter case: not read")
            << QByteArray("[override.ZZZE]\nSaveType=SRAM\nHardware=1\n") << true << "-"
            << "-";
        QTest::newRow("blanks around the header and a comment after it")
            << QByteArray("  [override.ZZZE] ; patched\nsavetype=SRAM\n") << true << "SRAM"
            << "-";
        QTest::newRow("blanks inside the brackets: another section")
            << QByteArray("[ override.ZZZE ]\nsavetype=SRAM\n") << false << "-"
            << "-";
        QTest::newRow("blanks around key and value, a colon for the equals sign")
            << QByteArray("[override.ZZZE]\n  savetype  =  EEPROM512 \nhardware:0x10\n") << true
            << "EEPROM512"
            << "16";
        QTest::newRow("the last line of a key counts")
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M\nsavetype=SRAM\n") << true << "SRAM"
            << "-";
        // The copies are read as one section in file order: savetype is given twice and ends as
        // FLASH1M, hardware is given once in the earlier copy and stays 1.
        QTest::newRow("two copies: the later counts, the earlier's other keys stay")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\nhardware=1\n[ports.qt]\nx=1\n"
                          "[override.ZZZE]\nsavetype=FLASH1M\n")
            << true << "FLASH1M"
            << "1";
        // There is no falling back to the last good value: FLASH is not a known savetype and the
        // empty hardware is no number, so both end as unset although FLASH1M and 1 came before
        // them.
        QTest::newRow("a later refused value hides an earlier one")
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M\n[override.ZZZE]\nsavetype=FLASH\n"
                          "hardware=1\nhardware=\n")
            << true << "-"
            << "-";
        QTest::newRow("inline comment after a blank")
            << QByteArray("[override.ZZZE]\nsavetype=NONE\t; no save\nhardware = 1 ; clock\n")
            << true << "NONE"
            << "1";
        // The value is then the whole of "SRAM;x" and of "1 # clock", and neither is accepted.
        QTest::newRow("no inline comment without a blank, none with #")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM;x\nhardware=1 # clock\n") << true << "-"
            << "-";
        QTest::newRow("comment lines")
            << QByteArray("[override.ZZZE]\n;savetype=SRAM\n#hardware=1\nsavetype=EEPROM\n") << true
            << "EEPROM"
            << "-";
        // The blank line and the comment between do not end the setting. The continuation replaces
        // the value instead of being added to it: savetype goes from SRAM to FLASH1M, hardware
        // from 0 to 1.
        QTest::newRow("an indented line continues a setting: its new value")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\n\n; note\n  FLASH1M\nhardware=0\n\t1\n")
            << true << "FLASH1M"
            << "1";
        // The value becomes "FLASH1M ; c", which is refused, and the SRAM it replaced does not
        // come back.
        QTest::newRow("a continuation keeps its comment")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\n  FLASH1M ; c\n") << true << "-"
            << "-";
        QTest::newRow("after a header, an indented line is a setting")
            << QByteArray("[ports.qt]\nx=1\n[override.ZZZE]\n  savetype=SRAM\n") << true << "SRAM"
            << "-";
        // The line "=x" leaves no key to continue, so FLASH1M is not given to savetype, the last
        // key that had a name.
        QTest::newRow("after an empty key, an indented line continues nothing")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\n=x\n  FLASH1M\n") << true << "SRAM"
            << "-";
        // The indented header becomes the new value of x, so the section is still ports.qt and the
        // FLASH1M after it is not the game's.
        QTest::newRow("an indented header after a setting continues it")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\n[ports.qt]\nx=1\n  [override.ZZZE]\n"
                          "savetype=FLASH1M\n")
            << true << "SRAM"
            << "-";
        // "[ports.qt" has no closing bracket, and in "[x ;]" the blank and semicolon start a
        // comment before it. Neither is a header, so FLASH1M still continues savetype and
        // hardware=1 still belongs to the override.
        QTest::newRow("a line without ] changes no section, nor the key continued")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\n[ports.qt\n  FLASH1M\n[x ;]\n"
                          "hardware=1\n")
            << true << "FLASH1M"
            << "1";
        // In the last line the comment starts before the equals sign, which leaves no setting to
        // read, so SRAM stays.
        QTest::newRow("unreadable lines change nothing")
            << QByteArray("garbage\n[override.ZZZE]\nsavetype=SRAM\nsavetype ;x=FLASH1M\n") << true
            << "SRAM"
            << "-";
        QTest::newRow("CR LF lines")
            << QByteArray("[override.ZZZE]\r\nsavetype=FLASH1M\r\nhardware=1\r\n") << true
            << "FLASH1M"
            << "1";
        // The whole text is one line. It starts with a good header, so the override is found, but
        // what follows the bracket is not read as settings.
        QTest::newRow("a lone CR ends no line")
            << QByteArray("[override.ZZZE]\rsavetype=FLASH1M\rhardware=1\r") << true << "-"
            << "-";
        // The value runs on to the LF, so it is "FLASH1M", a CR and "hardware=1" together: it is
        // refused, and no hardware setting is seen.
        QTest::newRow("a CR inside a value")
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M\rhardware=1\n") << true << "-"
            << "-";
        QTest::newRow("no final line ending")
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M") << true << "FLASH1M"
            << "-";
        QTest::newRow("a byte order mark at the start")
            << QByteArray("\xEF\xBB\xBF[override.ZZZE]\nsavetype=FLASH512\n") << true << "FLASH512"
            << "-";
        // Only at the very start of the file is the mark skipped. Here the line does not begin
        // with a bracket, so it opens no section and the savetype after it belongs to no override.
        QTest::newRow("a byte order mark on a later line")
            << QByteArray("x=1\n\xEF\xBB\xBF[override.ZZZE]\nsavetype=SRAM\n") << false << "-"
            << "-";
        // The length must be given, since QByteArray would otherwise stop at the zero byte. The
        // two lines take 30 bytes, so 34 reach past the zero into the text that must not be read.
        QTest::newRow("a zero byte ends the text")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\0junk\n", 34) << true << "SRAM"
            << "-";
        // The first line breaks after piece198 and its "x", so its second piece is "savetype=SRAM"
        // and is read as a line of its own. The second line breaks after piece198 and the "h" of
        // hardware, which leaves "ardware=1", a key that is not looked up.
        QTest::newRow("a long line is read in pieces of 199 bytes") << QByteArray(
            "[override.ZZZE]\n" + piece198 + "xsavetype=SRAM\n" + piece198 + "hardware=1\n")
                                                                    << true << "SRAM"
                                                                    << "-";
        // The semicolon and 198 letters fill one piece exactly, so the header starts the next one
        // and is read as a header although a comment stands before it on the same line.
        QTest::newRow("a header in a long line's second piece") << QByteArray(
            "[ports.qt]\n;" + QByteArray(198, 'x') + "[override.ZZZE]\nsavetype=SRAM\n")
                                                                << true << "SRAM"
                                                                << "-";
    }

    void reading()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, hasOverride);
        QFETCH(QString, type);
        QFETCH(QString, bits);
        const OverrideValues values = lookupOverride(view(config), "ZZZE");
        QCOMPARE(values.hasOverride, hasOverride);
        QCOMPARE(typeText(values), type);
        QCOMPARE(hardwareText(values), bits);
    }

    // Values are written as in C: 0x starts hexadecimal and a leading 0 octal, so 021 is 2 * 8 + 1
    // = 17. A number must fill the whole value, or nothing is read.
    void hardwareNumbers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("read");
        QTest::addColumn<quint64>("bits");
        QTest::newRow("decimal") << QByteArray("17") << true << quint64(17);
        QTest::newRow("hex") << QByteArray("0x11") << true << quint64(17);
        QTest::newRow("HEX") << QByteArray("0X1f") << true << quint64(31);
        QTest::newRow("octal") << QByteArray("021") << true << quint64(17);
        QTest::newRow("zero") << QByteArray("0") << true << quint64(0);
        QTest::newRow("plus") << QByteArray("+1") << true << quint64(1);
        // A minus sign is taken modulo 2^64, so -1 is the largest value and -2 one less.
        QTest::newRow("minus wraps") << QByteArray("-1") << true << quint64(largest);
        QTest::newRow("minus two") << QByteArray("-2") << true << quint64(largest - 1);
        QTest::newRow("largest") << QByteArray("18446744073709551615") << true << quint64(largest);
        QTest::newRow("too large is the largest")
            << QByteArray("99999999999999999999999") << true << quint64(largest);
        // Beyond 64 bits the sign no longer matters: the result stops at the largest value and is
        // not negated, which would have given 1.
        QTest::newRow("too large negative is the largest")
            << QByteArray("-99999999999999999999999") << true << quint64(largest);
        QTest::newRow("leading blank") << QByteArray(" 1") << true << quint64(1);
        QTest::newRow("trailing letters") << QByteArray("1x") << false << quint64(0);
        // The leading 0 makes it octal, and 9 is no octal digit, so the value is refused and not
        // read as 0.
        QTest::newRow("not octal") << QByteArray("09") << false << quint64(0);
        QTest::newRow("prefix alone") << QByteArray("0x") << false << quint64(0);
        QTest::newRow("prefix and no hex") << QByteArray("0xg") << false << quint64(0);
        QTest::newRow("two numbers") << QByteArray("1 2") << false << quint64(0);
        QTest::newRow("empty") << QByteArray("") << false << quint64(0);
        QTest::newRow("sign alone") << QByteArray("-") << false << quint64(0);
        QTest::newRow("blank after the sign") << QByteArray("- 1") << false << quint64(0);
    }

    void hardwareNumbers()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, read);
        QFETCH(quint64, bits);
        const std::optional<std::uint64_t> got = readHardware(view(value));
        QCOMPARE(got.has_value(), read);
        // Rows that are refused carry 0 in the bits column as a filler, so the number is compared
        // only where one was read.
        if (read)
            QCOMPARE(quint64(*got), bits);
    }

    // The expected files share one layout: the old copies are taken out where they stood, and one
    // override is written at the end, with savetype first, then hardware, then the remaining lines
    // in their old order. New lines take the line ending the file already uses.
    void saving_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<GameSettings>("shown");
        QTest::addColumn<QByteArray>("expected");
        using enum SaveType;

        // hardware=3 already holds the clock's bit 1 and the rumble's bit 2, so setting the clock
        // leaves the number at 3.
        QTest::newRow("Flash 128K and the clock over SRAM with rumble")
            << mgbaOwn << window(Flash, FlashSize::K128, true)
            << mgbaOwnOutside
                   + "[override.ZZZE]\nsavetype=FLASH1M\nhardware=3\n"
                     "idleLoop=0x80002c4\n";
        // Clearing the clock takes only bit 1 away: 3 becomes 2.
        QTest::newRow("the same type, the clock cleared: the rumble bit stays")
            << mgbaOwn << window(Sram)
            << mgbaOwnOutside + "[override.ZZZE]\nsavetype=SRAM\nhardware=2\nidleLoop=0x80002c4\n";
        // None and Auto differ here: None leaves the savetype line alone, down to its blanks and
        // comment, while Auto in the next row removes it and keeps the header.
        QTest::newRow("no type option, Auto.: the savetype line as it was, then none")
            << QByteArray("[override.ZZZE]\nsavetype = sram ; mine\n") << window(None)
            << QByteArray("[override.ZZZE]\nsavetype = sram ; mine\n");
        QTest::newRow("Auto.: no savetype line") << QByteArray("[override.ZZZE]\nsavetype=sram\n")
                                                 << window(Auto) << QByteArray("[override.ZZZE]\n");
        // 0x11 is 16 + 1. The clock's bit is already there and the 16 is kept though plain Flash
        // is shown, so the number would not change and the line stays in its own notation.
        QTest::newRow("the same value in other words keeps its line")
            << QByteArray("[override.ZZZE]\nsavetype=flash1m\nhardware=0x11\n")
            << window(Flash, FlashSize::K128, true)
            << QByteArray("[override.ZZZE]\nsavetype=flash1m\nhardware=0x11\n");
        // The sensor has no savetype of its own: it is written as EEPROM with bit 16 in hardware.
        QTest::newRow("a new override last, in a file with none")
            << QByteArray("[ports.qt]\nx=1\n") << window(EepromSensor)
            << QByteArray("[ports.qt]\nx=1\n[override.ZZZE]\nsavetype=EEPROM\nhardware=16\n");
        // No hardware line is added when there was none and no bit is to be set.
        QTest::newRow("an empty file")
            << QByteArray() << window(Eeprom) << QByteArray("[override.ZZZE]\nsavetype=EEPROM\n");
        QTest::newRow("CR LF lines")
            << QByteArray("[ports.qt]\r\nx=1\r\n[override.ZZZE]\r\nsavetype=SRAM\r\n")
            << window(Flash, FlashSize::K128)
            << QByteArray("[ports.qt]\r\nx=1\r\n[override.ZZZE]\r\nsavetype=FLASH1M\r\n");
        QTest::newRow("no final line ending")
            << QByteArray("[ports.qt]\nx=1") << window(Sram)
            << QByteArray("[ports.qt]\nx=1\n[override.ZZZE]\nsavetype=SRAM\n");
        // The LF added after the last CR turns it into CR LF, which the new lines then follow.
        // saveOverride takes such text; it is MgbaFile that refuses it, see
        // aFileOfCrOnlyLinesIsRefused.
        QTest::newRow("lone CRs: one line to mGBA, ended by an LF that makes it CR LF")
            << QByteArray("[ports.qt]\rx=1\r") << window(Sram)
            << QByteArray("[ports.qt]\rx=1\r\n[override.ZZZE]\r\nsavetype=SRAM\r\n");
        QTest::newRow("one line without an ending")
            << QByteArray("[ports.qt]") << window(Sram)
            << QByteArray("[ports.qt]\n[override.ZZZE]\nsavetype=SRAM\n");
        // Both idleLoop lines stay in their old order, so the later one, 2, still counts for mGBA.
        // The hardware of the second copy loses the clock's bit, 3 becoming 2, and the blank line
        // after the first copy stays outside.
        QTest::newRow("two copies become one; what each says stays")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\nidleLoop=1\n\n[ports.qt]\nx=1\n"
                          "[override.ZZZE]\nhardware=3\nidleLoop=2\n")
            << window(None)
            << QByteArray("\n[ports.qt]\nx=1\n[override.ZZZE]\nsavetype=SRAM\nhardware=2\n"
                          "idleLoop=1\nidleLoop=2\n");
        QTest::newRow("a refused hardware value stays where no bit is set")
            << QByteArray("[override.ZZZE]\nhardware=1x\n") << window(Auto)
            << QByteArray("[override.ZZZE]\nhardware=1x\n");
        // The refused value has no bits to keep, so the new number is built from the clock alone.
        QTest::newRow("a refused hardware value goes where the clock is set")
            << QByteArray("[override.ZZZE]\nhardware=1x\n") << window(Auto, FlashSize::None, true)
            << QByteArray("[override.ZZZE]\nhardware=1\n");
        QTest::newRow("keys mGBA does not read are kept")
            << QByteArray("[override.ZZZE]\nSaveType=SRAM\nmy own=1\n")
            << window(Flash, FlashSize::K128)
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M\nSaveType=SRAM\nmy own=1\n");
        // The value in force is the continuation's 5, so clearing the clock gives 4, and the old "
        // 5" must go or it would replace the 4 on the next read. The idleLoop line and its "  2"
        // move together for the same reason.
        QTest::newRow("a continued setting stays with what continues it")
            << QByteArray("[override.ZZZE]\nidleLoop=1\n  2\nhardware=1\n  5\n") << window(Auto)
            << QByteArray("[override.ZZZE]\nhardware=4\nidleLoop=1\n  2\n");
        QTest::newRow("a long setting keeps the rest of its line")
            << QByteArray("[override.ZZZE]\nk=" + QByteArray(250, 'v') + "\n") << window(Sram)
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\nk=" + QByteArray(250, 'v') + "\n");
        // The indent of "garbage" is dropped because it now comes after a setting, where an
        // indented line would be read as that setting's new value. The "  x" keeps its indent
        // since it does continue hardware.
        QTest::newRow("unreadable lines stay, without their indent; a hardware line continued by a "
                      "refused value too")
            << QByteArray("[override.ZZZE]\n  garbage\nidleLoop=1\n[broken\nhardware=1\n  x\n")
            << window(Sram)
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\nhardware=1\n  x\ngarbage\nidleLoop=1\n"
                          "[broken\n");
        // The blank and 198 letters fill a piece of 199 bytes, so the CR LF is read as a blank
        // line of its own. Without the blank, 198 letters and an LF make 199 bytes and still fit
        // in one piece; a CR LF would make 200 and be split again.
        QTest::newRow("a full piece that loses its indent is ended within a piece; the CR LF after "
                      "it, a blank line, stays outside")
            << QByteArray("[override.ZZZE]\r\n " + QByteArray(198, 'g') + "\r\n") << window(Sram)
            << QByteArray("\r\n[override.ZZZE]\r\nsavetype=SRAM\r\n" + QByteArray(198, 'g') + "\n");
        QTest::newRow("an indented setting loses its indent")
            << QByteArray("[override.ZZZE]\n  idleLoop=1\n") << window(Sram)
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\nidleLoop=1\n");
        // The override ends with its last setting, not at the next header, so "; next" is outside
        // it while "; mine", between the header and a setting, is inside.
        QTest::newRow("comments inside go, those after the override stay")
            << QByteArray("[override.ZZZE]\n; mine\nsavetype=SRAM\n; next\n[ports.qt]\n")
            << window(Sram) << QByteArray("; next\n[ports.qt]\n[override.ZZZE]\nsavetype=SRAM\n");
        // The mark belongs to the file, not to the header behind it: if it moved to the end with
        // the override, that header would no longer be read.
        QTest::newRow("the byte order mark stays")
            << QByteArray("\xEF\xBB\xBF[override.ZZZE]\nsavetype=SRAM\n[ports.qt]\n")
            << window(Sram)
            << QByteArray("\xEF\xBB\xBF[ports.qt]\n[override.ZZZE]\nsavetype=SRAM\n");
    }

    void saving()
    {
        QFETCH(QByteArray, config);
        QFETCH(GameSettings, shown);
        QFETCH(QByteArray, expected);
        const OverrideSaveResult saved = saveOverride(view(config), "ZZZE", shown);
        QCOMPARE(bytesOf(saved.bytes), expected);
        // The result says whether an override was replaced or newly added, and this must agree
        // with what a lookup finds in the same bytes.
        QCOMPARE(saved.replaced, lookupOverride(view(config), "ZZZE").hasOverride);
        // A second save of the same window changes nothing.
        QCOMPARE(bytesOf(saveOverride(saved.bytes, "ZZZE", shown).bytes), expected);
    }

    // A code mGBA cannot read back in a header gets no override: each save would add one more.
    void unnamedCodes_data()
    {
        // The code goes between "[override." and "]" as it is, so what matters is whether reading
        // that line gives the same bytes back.
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("named");
        // The length is given so that the zero byte, which ends the text for mGBA, stays inside
        // the code.
        QTest::newRow("zero byte") << QByteArray("AX\0(", 4) << false;
        QTest::newRow("closing bracket") << QByteArray("A]BC") << false;
        QTest::newRow("LF") << QByteArray("A\nBC") << false;
        // The blank and semicolon start a comment before the closing bracket, so the line would be
        // no header; without the blank, as in the next row, the semicolon is part of the name.
        QTest::newRow("inline comment") << QByteArray("A ;B") << false;
        QTest::newRow("semicolon without a blank") << QByteArray("A;BC") << true;
        QTest::newRow("blank") << QByteArray("A BC") << true;
        QTest::newRow("CR") << QByteArray("A\rBC") << true;
        QTest::newRow("bytes above 127") << QByteArray("\xC4\xD6\xDC\xDF") << true;
    }

    void unnamedCodes()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, named);
        const QByteArray config = "[ports.qt]\nx=1\n";
        const OverrideSaveResult saved =
            saveOverride(view(config), view(code), window(SaveType::Sram));
        QCOMPARE(saved.outcome == OverrideSaveResult::Outcome::Written, named);
        if (!named) {
            // A refused save gives no bytes at all, so a caller must look at the outcome before
            // writing them, or it would empty the file.
            QVERIFY(saved.bytes.empty());
            QTemporaryDir dir;
            const QString path = dir.filePath("config.ini");
            fixtures::writeFile(path, config);
            // The same refusal through MgbaFile must come back as a failure with its reason, and
            // leave the file on disk untouched.
            const std::optional<Failure> failure =
                MgbaFile().save(path, view(code), window(SaveType::Sram));
            QVERIFY(failure);
            QVERIFY(failure->message().contains("cannot name an override"));
            QCOMPARE(fixtures::readFile(path), config);
            return;
        }
        // A code that is accepted must be found again by the same lookup, or the next save would
        // add a second override.
        const OverrideValues back = lookupOverride(saved.bytes, view(code));
        QVERIFY(back.hasOverride);
        QCOMPARE(typeText(back), QString("SRAM"));
    }

    // The file on disk: made where it is not, refused as a folder, a device or a pipe, not made
    // anew once it was seen and has gone, and a large one kept byte for byte.
    void onDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        // One object serves the first half of the test, because whether a missing file may be made
        // depends on what this object has seen before.
        MgbaFile file;
        const GameSettings flash = window(SaveType::Flash, FlashSize::K128, true);

        // A file that does not exist is no failure for a lookup: it reads as a file without an
        // override. The save that follows may then create it.
        OverrideReport none = file.lookup(path, "ZZZE");
        QVERIFY(!none.failure);
        QVERIFY(!none.values.hasOverride);
        // save returns the failure, if there is one, so an empty result means the file was
        // written.
        QVERIFY(!file.save(path, "ZZZE", flash));
        QCOMPARE(fixtures::readFile(path),
                 QByteArray("[override.ZZZE]\nsavetype=FLASH1M\nhardware=1\n"));
        const OverrideReport back = file.lookup(path, "ZZZE");
        QVERIFY(!back.failure);
        QCOMPARE(typeText(back.values), QString("FLASH1M"));
        QCOMPARE(hardwareText(back.values), QString("1"));

        // Gone since it was read: moved or deleted, and not made again with one override.
        QVERIFY(QFile::remove(path));
        // The same call on the same path made the file a moment ago. Now the object has seen it,
        // so the missing file is reported, naming the path.
        const std::optional<Failure> gone = file.save(path, "ZZZE", flash);
        QVERIFY(gone);
        QVERIFY(gone->message().contains(QDir::toNativeSeparators(path)));
        QVERIFY(!QFile::exists(path));

        const QString noFolder = dir.filePath("mgba/config.ini");
        // Only the file itself may be made, not the folder it should be in. The new object has
        // seen nothing, so this failure is about the folder and not about a file that has gone.
        const std::optional<Failure> folderMissing = MgbaFile().save(noFolder, "ZZZE", flash);
        QVERIFY(folderMissing);
        QVERIFY(folderMissing->message().contains("does not exist"));

        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString folder = dir.filePath("folder");
        const std::optional<Failure> isFolder = MgbaFile().save(folder, "ZZZE", flash);
        QVERIFY(isFolder);
        QVERIFY(isFolder->message().contains("it is a folder"));
        QVERIFY(MgbaFile().lookup(folder, "ZZZE").failure);
        QVERIFY(QFileInfo(folder).isDir());

#ifndef _WIN32 // Windows has no FIFO and no device files
        // A plain open of a FIFO waits for its other end, so a lookup or save that did not check
        // the kind of file first could hang here instead of failing.
        const QString pipe = dir.filePath("pipe");
        QVERIFY(fixtures::makeFifo(pipe));
        const OverrideReport fromPipe = MgbaFile().lookup(pipe, "ZZZE");
        QVERIFY(fromPipe.failure);
        QVERIFY(fromPipe.failure->message().contains("it is a pipe"));
        QVERIFY(MgbaFile().save(pipe, "ZZZE", flash));

        const std::optional<Failure> device =
            MgbaFile().save(QStringLiteral("/dev/null"), "ZZZE", flash);
        QVERIFY(device);
        QVERIFY(device->message().contains("it is a device"));
#endif

        // 24 MiB of other sections, and a line of 1 MiB: every byte stays.
        QByteArray large;
        for (int i = 0; large.size() < 24 * 1024 * 1024; ++i)
            large += "[gba.input.K" + QByteArray::number(i) + "]\nkeyA=88\nkeyB=90\n";
        large += "[override.ZZZE]\nsavetype=SRAM\n[ports.qt]\nx=" + QByteArray(1 << 20, 'y') + "\n";
        fixtures::writeFile(path, large);
        MgbaFile largeFile;
        QVERIFY(!largeFile.save(path, "ZZZE", flash));
        const QByteArray saved = fixtures::readFile(path);
        // All that stands before the override must be the same in both files. From there on the
        // saved file has the old text less the 30 bytes of the header line (16) and the savetype
        // line (14), then the new override at the end.
        const qsizetype copy = large.indexOf("[override.ZZZE]");
        QCOMPARE(saved.left(copy), large.left(copy));
        QCOMPARE(saved.mid(copy),
                 large.mid(copy + 30) + "[override.ZZZE]\nsavetype=FLASH1M\nhardware=1\n");
    }

    // mGBA 0.10 does not split lines on CR alone (measured with mgba-sdl: an override in a
    // CR-only file is not applied, the same in LF or CR LF is): such a file is refused by every
    // save, naming it, and stays as it was; lone CRs in a file of LF lines are not line ends
    // and the file is written.
    void aFileOfCrOnlyLinesIsRefused_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("refused");
        QTest::newRow("CR-only lines") << QByteArray("[ports.qt]\rshowLibrary=1\r") << true;
        QTest::newRow("CR-only, the override there")
            << QByteArray("[override.ZZZE]\rsavetype=SRAM\r") << true;
        // A single LF is enough for the file to be accepted; the CR is then part of the value of
        // name.
        QTest::newRow("LF lines with a CR in one")
            << QByteArray("[ports.qt]\nname=a\rb\n") << false;
        QTest::newRow("CR LF lines") << QByteArray("[ports.qt]\r\nshowLibrary=1\r\n") << false;
    }
    void aFileOfCrOnlyLinesIsRefused()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        const GameSettings flash = window(SaveType::Flash, FlashSize::K128, true);
        // Runs the three ways to save in turn: save for one game, saveAsJustRead after a lookup,
        // and save for a list of games. Each must refuse or accept the same files.
        for (int command = 0; command < 3; ++command) {
            // Written anew each time, since in the accepted rows the command before has changed
            // it.
            fixtures::writeFile(path, config);
            MgbaFile file;
            std::optional<Failure> failure;
            if (command == 0) {
                failure = file.save(path, "ZZZE", flash);
            } else if (command == 1) {
                // Its report is not looked at: the lookup is there because saveAsJustRead works on
                // the bytes it read.
                file.lookup(path, "ZZZE");
                failure = file.saveAsJustRead(path, "ZZZE", flash);
            } else {
                failure = file.save(path, std::vector<MgbaFile::GameOverride>{{"ZZZE", flash}});
            }
            QCOMPARE(bool(failure), refused);
            if (refused) {
                QVERIFY2(failure->message().contains(QDir::toNativeSeparators(path))
                             && failure->message().contains("CR alone"),
                         qPrintable(failure->message()));
                QCOMPARE(fixtures::readFile(path), config);
            } else {
                QVERIFY(fixtures::readFile(path).contains("savetype=FLASH1M"));
            }
        }
    }

    // The question before a save is judged on the file as read then; the save itself is built
    // on the file as it is when written, and on what the window shows then.
    void saveAfterQuestion_data()
    {
        QTest::addColumn<QByteArray>("meanwhile"); // written by another program; empty: none
        QTest::addColumn<GameSettings>("shownAtSave");
        const GameSettings flash = window(SaveType::Flash, FlashSize::K128, true);
        QTest::newRow("file unchanged") << QByteArray() << flash;
        QTest::newRow("another section added") << mgbaOwn + "[ports.sdl]\nfullscreen=1\n" << flash;
        // The copy is needed because replace changes the array in place and mgbaOwn is const. 0x12
        // is 16 + 2, so a save that sets the clock must arrive at 19, not at the 3 that the file
        // as first read would give.
        QTest::newRow("the override changed")
            << QByteArray(mgbaOwn).replace("hardware=3", "hardware=0x12") << flash;
        QTest::newRow("other settings shown") << QByteArray() << window(SaveType::Eeprom);
    }

    void saveAfterQuestion()
    {
        QFETCH(QByteArray, meanwhile);
        QFETCH(GameSettings, shownAtSave);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        fixtures::writeFile(path, mgbaOwn);
        MgbaFile file;
        const GameSettings flash = window(SaveType::Flash, FlashSize::K128, true);
        QVERIFY(!file.lookup(path, "ZZZE").failure);
        // True means that a save would change the file, here from SRAM to FLASH1M. Neither this
        // nor valuesAfterSave is given a path: both work on what the lookup has read.
        QVERIFY(file.saveChanges("ZZZE", flash));
        QCOMPARE(typeText(file.valuesAfterSave("ZZZE", flash)), QString("FLASH1M"));

        if (!meanwhile.isEmpty())
            fixtures::writeFile(path, meanwhile);
        const QByteArray before = meanwhile.isEmpty() ? mgbaOwn : meanwhile;
        QVERIFY(!file.save(path, "ZZZE", shownAtSave));
        const QByteArray saved = fixtures::readFile(path);
        // Built from the file as it stood just before the save. A save that reused the bytes of
        // the lookup would lose the other program's section or its hardware value.
        QCOMPARE(saved, bytesOf(saveOverride(view(before), "ZZZE", shownAtSave).bytes));

        // Afterwards the file as written is what a save is judged on.
        QCOMPARE(file.valuesAfterSave("ZZZE", shownAtSave), lookupOverride(view(saved), "ZZZE"));
        // With the override as shown already in the file there is nothing to change, and saving
        // once more leaves the same bytes.
        QVERIFY(!file.saveChanges("ZZZE", shownAtSave));
        QVERIFY(!file.save(path, "ZZZE", shownAtSave));
        QCOMPARE(fixtures::readFile(path), saved);
    }

    // A save right after the lookup of the same command, on the bytes the lookup read: the
    // same file as a save that reads again; where the lookup found no file, the file is looked
    // for again, so one made meanwhile keeps its lines.
    void saveAsJustRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        const GameSettings flash = window(SaveType::Flash, FlashSize::K128, true);
        // An override with keys of its own, a file with none, and a bare header with CR LF lines:
        // the cases of replacing, adding and filling in.
        for (const QByteArray &start :
             {mgbaOwn, mgbaOwnOutside, QByteArray("[override.ZZZE]\r\n")}) {
            fixtures::writeFile(path, start);
            MgbaFile file;
            QVERIFY(!file.lookup(path, "ZZZE").failure);
            QVERIFY(!file.saveAsJustRead(path, "ZZZE", flash));
            const QByteArray saved = fixtures::readFile(path);
            QCOMPARE(saved, bytesOf(saveOverride(view(start), "ZZZE", flash).bytes));
            QCOMPARE(typeText(file.valuesAfterSave("ZZZE", flash)), QString("FLASH1M"));
            // The object must now know the bytes it has written; if it still held those of the
            // lookup, it would report a change to make.
            QVERIFY(!file.saveChanges("ZZZE", flash));
        }

        QVERIFY(QFile::remove(path));
        MgbaFile file;
        // This lookup finds no file, so there are no bytes to save on. Were that taken for an
        // empty file, the save below would overwrite the lines written in between.
        QVERIFY(!file.lookup(path, "ZZZE").values.hasOverride);
        fixtures::writeFile(path, mgbaOwnOutside);
        QVERIFY(!file.saveAsJustRead(path, "ZZZE", flash));
        QCOMPARE(fixtures::readFile(path),
                 bytesOf(saveOverride(view(mgbaOwnOutside), "ZZZE", flash).bytes));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(MgbaConfig)
#include "tst_mgbaconfig.moc"
