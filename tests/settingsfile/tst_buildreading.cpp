// A game's section as each build of the emulator reads it: header and keys with or without
// letter case, atoi or decimal values, ";" ending a line or not, which copy and which line of a
// key counts.
#include "fixtures.h"
#include "settingsfile/buildreading.h"
#include "settingsfile/lookup.h"

#include <QtTest>

using namespace tamsel;
using fixtures::view;

// Lets the rules travel through a QTest data column. The macro specialises a Qt template, so it
// has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(tamsel::ReadingRules)

namespace {

// Gives the word the expected texts use for a value that was read, or "-" when the raw text was
// not taken as a value.
template <typename T> QString meaning(const std::optional<T> &value)
{
    if (!value)
        return QStringLiteral("-");
    // The branch is chosen at compile time, so saveTypeNumber below is compiled only for a save
    // type and not for a bool or a flash size.
    if constexpr (std::is_same_v<T, bool>) {
        return *value ? QStringLiteral("on") : QStringLiteral("off");
    } else if constexpr (std::is_same_v<T, FlashSize>) {
        return *value == FlashSize::K64 ? QStringLiteral("64K") : QStringLiteral("128K");
    } else {
        // Indexed by the number the file holds, so the order is fixed: 2 gives "SRAM", 5 gives
        // "NoSave".
        static const QStringList types{"Auto", "EEPROM", "SRAM", "Flash", "Sensor", "NoSave"};
        return types[saveTypeNumber(*value)];
    }
}

// "none" when no section is found; otherwise "line N", " of M" copies when more than one, and
// each key with a line: " key=raw:meaning" ("-" for a value that is not taken); " case" when a
// header or key is spelled in other letter case than the emulator's own.
QString described(const BuildSection &section)
{
    // No row expects "copies, no values", so a section that was counted but left without values
    // shows up as a mismatch instead of passing for "none".
    if (!section.values)
        return section.copies == 0 ? QStringLiteral("none") : QStringLiteral("copies, no values");
    QString text = QStringLiteral("line %1").arg(section.line);
    if (section.copies > 1)
        text += QStringLiteral(" of %1").arg(section.copies);
    const SectionValues &v = *section.values;
    // Prints the raw text of a key that is present even when its value was refused. An empty value
    // that counts as present gives " rtc=:-", while an absent key adds nothing; the rows rely on
    // that difference.
    const auto item = [&](const char *key, const auto &setting) {
        if (setting.present)
            text += QStringLiteral(" %1=%2:%3")
                        .arg(QLatin1String(key), QString::fromStdString(setting.raw),
                             meaning(setting.value));
    };
    // The order is that of these calls, not of the file: a section with saveType before flashSize
    // still reads "size=... type=...".
    item("rtc", v.rtcEnabled);
    item("size", v.flashSize);
    item("type", v.saveType);
    item("mirroring", v.mirroringEnabled);
    if (v.otherLetterCase)
        text += QStringLiteral(" case");
    return text;
}

} // namespace

class TestBuildReading : public QObject {
    Q_OBJECT

private slots:
    // What each build reads of one section: VBA-M's wx and SDL programs, VisualBoyAdvance 1.8 on
    // Linux and on Windows.
    void readsAsEachBuild_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<ReadingRules>("rules");
        QTest::addColumn<QString>("read");
        // Turns one file into four rows, one for each build. The four texts go in the order wx,
        // SDL, 1.8, 1.8 on Windows.
        const auto rows = [](const char *name, const QByteArray &file, const QString &wx,
                             const QString &sdl, const QString &vba18,
                             const QString &vba18Windows) {
            const std::pair<const char *, ReadingRules> builds[] = {
                {"wx", vbamWxReading},
                {"sdl", vbamSdlReading},
                {"1.8", vba18Reading},
                {"1.8 windows", vba18WindowsReading}};
            // Paired with builds by index, so both arrays have to keep the same order.
            const QString expected[] = {wx, sdl, vba18, vba18Windows};
            for (int i = 0; i < 4; ++i)
                QTest::addRow("%s, %s", name, builds[i].first)
                    << file << builds[i].second << expected[i];
        };
        rows("the exact spelling", "[ZZZE]\nsaveType=3\nflashSize=131072\n",
             "line 1 size=131072:128K type=3:Flash", "line 1 size=131072:128K type=3:Flash",
             "line 1 size=131072:128K type=3:Flash", "line 1 size=131072:128K type=3:Flash");
        // wx and 1.8 on Windows ignore letter case in headers; the other two compare exactly and
        // find no section at all.
        rows("a header in lower case", "# games\n[zzze]\nsaveType=3\nflashSize=131072\n",
             "line 2 size=131072:128K type=3:Flash case", "none", "none",
             "line 2 size=131072:128K type=3:Flash case");
        // The same split for keys: the exact builds still find the section and rtcEnabled, but
        // pass over the two keys in lower case.
        rows("keys in lower case", "[ZZZE]\nsavetype=3\nflashsize=131072\nrtcEnabled=1\n",
             "line 1 rtc=1:on size=131072:128K type=3:Flash case", "line 1 rtc=1:on",
             "line 1 rtc=1:on", "line 1 rtc=1:on size=131072:128K type=3:Flash case");
        // wx keeps "2 ; SRAM" whole, which is no number, so the type is refused. The others cut
        // the line at ";" and are left with 2.
        rows("a comment after a value", "[ZZZE]\nsaveType=2 ; SRAM\n", "line 1 type=2 ; SRAM:-",
             "line 1 type=2:SRAM", "line 1 type=2:SRAM", "line 1 type=2:SRAM");
        // wx takes a value only when all of it is a number; the others stop at the first character
        // that is no digit, so "131072 KB" is 131072.
        rows("values with more after the digits", "[ZZZE]\nsaveType=1x\nflashSize=131072 KB\n",
             "line 1 size=131072 KB:- type=1x:-", "line 1 size=131072 KB:128K type=1x:EEPROM",
             "line 1 size=131072 KB:128K type=1x:EEPROM",
             "line 1 size=131072 KB:128K type=1x:EEPROM");
        // The atoi builds stop at the "x" and get 0. That turns the clock off, but 0 is no flash
        // size, so the size is refused; wx refuses both values.
        rows("hexadecimal values", "[ZZZE]\nflashSize=0x20000\nrtcEnabled=0x1\n",
             "line 1 rtc=0x1:- size=0x20000:-", "line 1 rtc=0x1:off size=0x20000:-",
             "line 1 rtc=0x1:off size=0x20000:-", "line 1 rtc=0x1:off size=0x20000:-");
        // With wx an empty value is a key that is present but has no value; the others read it as
        // no key at all. The sign in "+2" is accepted by all four.
        rows("an empty value and a sign", "[ZZZE]\nrtcEnabled=\nsaveType=+2\nmirroringEnabled=-1\n",
             "line 1 rtc=:- type=+2:SRAM mirroring=-1:-", "line 1 type=+2:SRAM mirroring=-1:-",
             "line 1 type=+2:SRAM mirroring=-1:-", "line 1 type=+2:SRAM mirroring=-1:-");
        rows("no save memory", "[ZZZE]\nsaveType=5\n", "line 1 type=5:NoSave",
             "line 1 type=5:NoSave", "line 1 type=5:NoSave", "line 1 type=5:NoSave");
        rows("a header followed by a comment", "[ZZZE] ; Flash writer\nflashSize=131072\n",
             "line 1 size=131072:128K", "line 1 size=131072:128K", "line 1 size=131072:128K",
             "line 1 size=131072:128K");
        rows("a commented-out key", "[ZZZE]\n;saveType=1\nsaveType=2;3\n", "line 1 type=2;3:-",
             "line 1 type=2:SRAM", "line 1 type=2:SRAM", "line 1 type=2:SRAM");
        // wx merges the keys of every copy; the others take the first.
        rows("two copies: the first counts, within it the last line of a key",
             "[ZZZE]\nflashSize=65536\nflashSize=131072\n[AXVE]\nflashSize=65536\n"
             "[ZZZE]\nflashSize=65536\nrtcEnabled=1\n",
             "line 1 of 2 rtc=1:on size=65536:64K", "line 1 of 2 size=131072:128K",
             "line 1 of 2 size=131072:128K", "line 1 of 2 size=131072:128K");
        rows("two copies in other letter case", "[zzze]\nsaveType=1\n[ZZZE]\nsaveType=2\n",
             "line 1 of 2 type=2:SRAM case", "line 3 type=2:SRAM", "line 3 type=2:SRAM",
             "line 1 of 2 type=1:EEPROM case");
        // Measured on the builds (wx: the development line after 2.2.3; 1.8 here).
        rows("two copies, the keys merged on wx", "[ZZZE]\nsaveType=3\n[ZZZE]\nflashSize=131072\n",
             "line 1 of 2 size=131072:128K type=3:Flash", "line 1 of 2 type=3:Flash",
             "line 1 of 2 type=3:Flash", "line 1 of 2 type=3:Flash");
        // wx takes the quotes off. For the others the value starts with a quote, atoi gives 0, and
        // 0 is Auto.
        rows("a quoted value", "[ZZZE]\nsaveType=\"3\"\n", "line 1 type=3:Flash",
             "line 1 type=\"3\":Auto", "line 1 type=\"3\":Auto", "line 1 type=\"3\":Auto");
        rows("two blanks before the equals sign", "[ZZZE]\nflashSize  = 131072\nrtcEnabled  = 1\n",
             "line 1 rtc=1:on size=131072:128K", "line 1", "line 1", "line 1");
        rows("one blank before the equals sign", "[ZZZE]\nflashSize =131072\n",
             "line 1 size=131072:128K", "line 1 size=131072:128K", "line 1 size=131072:128K",
             "line 1 size=131072:128K");
        // Here wx is the one that finds nothing: it needs the equals sign, while the others let a
        // blank or a tab part key and value.
        rows("a blank between key and value", "[ZZZE]\nflashSize 131072\nrtcEnabled\t1\n", "line 1",
             "line 1 rtc=1:on size=131072:128K", "line 1 rtc=1:on size=131072:128K",
             "line 1 rtc=1:on size=131072:128K");
        rows("a header and a comment of another kind", "[ZZZE] # Pokemon\nflashSize=131072\n",
             "line 1 size=131072:128K", "line 1 size=131072:128K", "line 1 size=131072:128K",
             "line 1 size=131072:128K");
        rows("more right after the header's bracket", "[ZZZE]x\nflashSize=131072\n",
             "line 1 size=131072:128K", "none", "none", "none");
        rows("a byte order mark before the first header", "\xEF\xBB\xBF[ZZZE]\nflashSize=131072\n",
             "line 1 size=131072:128K", "none", "none", "none");
        // To wx a lone CR ends a line. The others see one long line that begins with the header,
        // so they find the section but no key in it.
        rows("lone CR line ends", "[ZZZE]\rflashSize=131072\r", "line 1 size=131072:128K", "line 1",
             "line 1", "line 1");
        rows("CR LF line ends", "[ZZZE]\r\nflashSize=131072\r\n", "line 1 size=131072:128K",
             "line 1 size=131072:128K", "line 1 size=131072:128K", "line 1 size=131072:128K");
        rows("a header after a lone CR", "[AXVE]\rx=1\r[ZZZE]\rflashSize=131072\r",
             "line 3 size=131072:128K", "none", "none", "none");
        // An indented header ends the section too, so the saveType below it belongs to [ZZZEE].
        rows("another game's section ends it", "[ZZZE]\n  [ZZZEE]\nsaveType=2\n", "line 1",
             "line 1", "line 1", "line 1");
        rows("no section", "[AXVE]\nsaveType=2\n;[ZZZE]\n", "none", "none", "none", "none");
    }
    void readsAsEachBuild()
    {
        QFETCH(QByteArray, file);
        QFETCH(ReadingRules, rules);
        QFETCH(QString, read);
        QCOMPARE(described(readAsBuild(view(file), "ZZZE", rules)), read);
    }

    // The rules no build above uses: the last copy, the copies merged, the first line of a key.
    void choosesTheCopiesAndLines_data()
    {
        QTest::addColumn<ReadingRules::Copies>("copies");
        QTest::addColumn<ReadingRules::KeyLine>("keyLine");
        QTest::addColumn<QString>("read");
        using C = ReadingRules::Copies;
        using K = ReadingRules::KeyLine;
        QTest::newRow("first copy, last line")
            << C::First << K::Last << "line 2 of 2 size=131072:128K";
        QTest::newRow("first copy, first line")
            << C::First << K::First << "line 2 of 2 size=65536:64K";
        QTest::newRow("last copy, last line") << C::Last << K::Last << "line 7 of 2 type=2:SRAM";
        QTest::newRow("last copy, first line")
            << C::Last << K::First << "line 7 of 2 type=1:EEPROM";
        // Merged copies take keys from both, but the line given is still that of the first copy.
        QTest::newRow("merged, last line")
            << C::Merged << K::Last << "line 2 of 2 size=131072:128K type=2:SRAM";
        QTest::newRow("merged, first line")
            << C::Merged << K::First << "line 2 of 2 size=65536:64K type=1:EEPROM";
    }
    void choosesTheCopiesAndLines()
    {
        QFETCH(ReadingRules::Copies, copies);
        QFETCH(ReadingRules::KeyLine, keyLine);
        QFETCH(QString, read);
        const QByteArray file = "# two copies\n[ZZZE]\nflashSize=65536\nflashSize=131072\n"
                                "[AXVE]\nsaveType=3\n[ZZZE]\nsaveType=1\nsaveType=2\n";
        // The rules not set here keep their defaults; the file is spelled exactly and holds plain
        // numbers, so only these two decide the result.
        ReadingRules rules;
        rules.copies = copies;
        rules.keyLine = keyLine;
        QCOMPARE(described(readAsBuild(view(file), "ZZZE", rules)), read);
    }

    // Tamsel's own reading gives what its lookup gives, and past the lookup's line limit every
    // build still finds the section.
    void tamselsReadingIsTheLookups()
    {
        // Between them the files hold headers and keys in other letter case, a comment after the
        // header, a hexadecimal size, two copies, lone CRs and blanks around names and values.
        const QByteArray files[] = {
            "[AXPE]\nx=1\n[axve] ; Ruby\r\nRTCenabled=1\nflashSize=0x10000\nsaveType=5\n\n# next\n",
            "[AXVE]\nsaveType=1\n[AXVE]\nsaveType=2\n",
            "\t[AXVE]\t\rrtcEnabled = 1 \rmirroringEnabled=1\r",
        };
        for (const QByteArray &file : files) {
            const LookupResult lookup = lookupSection(view(file), "AXVE");
            const BuildSection read = readAsBuild(view(file), "AXVE", tamselReading);
            QVERIFY(lookup.hasSection());
            // QVERIFY leaves the test when it fails, so the values are not dereferenced below
            // while empty.
            QVERIFY(read.values);
            QCOMPARE(*read.values, lookup.values);
            QCOMPARE(int(read.line), lookup.line);
        }

        std::string far;
        for (int i = 0; i < 40000; ++i)
            far += "# filler\n";
        far += "[AXVE]\nsaveType=2\n";
        QCOMPARE(lookupSection(far, "AXVE").outcome, LookupResult::Outcome::Overflow);
        for (const ReadingRules &rules :
             {vbamWxReading, vbamSdlReading, vba18Reading, vba18WindowsReading}) {
            const BuildSection read = readAsBuild(far, "AXVE", rules);
            QCOMPARE(read.line, std::size_t(40001));
            QCOMPARE(read.values->saveType.value, SaveType::Sram);
        }
    }

    // atoi as glibc's: blanks first, then at most the digits that fit; past the 64-bit range it
    // saturates, and the int is the low 32 bits.
    void readsValuesAsAtoi_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("number"); // as the rtc's "on" or "off" shows it: 0 or not
        QTest::addColumn<QString>("read");
        QTest::newRow("digits then letters") << QByteArray("131072x") << 1 << "128K";
        QTest::newRow("a vertical tab before it") << QByteArray("\v65536") << 1 << "64K";
        // No digits follow, so the number is 0: the clock is off and there is no size.
        QTest::newRow("a sign alone") << QByteArray("-") << 0 << "-";
        QTest::newRow("2^32 + 65536 wraps to 65536") << QByteArray("4295032832") << 1 << "64K";
        QTest::newRow("2^32 is 0") << QByteArray("4294967296") << 0 << "-";
        // Saturates at 2^63 - 1, whose low 32 bits are all ones: -1 as an int, so the clock is on
        // but no size matches.
        QTest::newRow("past the 64-bit range") << QByteArray("99999999999999999999") << 1 << "-";
        // Saturates at -2^63, whose low 32 bits are all zero, so the clock is off.
        QTest::newRow("below it") << QByteArray("-99999999999999999999") << 0 << "-";
    }
    void readsValuesAsAtoi()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, number);
        QFETCH(QString, read);
        // The same text goes under both keys: the size shows which number was read, and the clock
        // tells a refused size that was 0 from one that was not.
        const QByteArray file = "[ZZZE]\nflashSize=" + value + "\nrtcEnabled=" + value + "\n";
        const BuildSection section = readAsBuild(view(file), "ZZZE", vba18Reading);
        QVERIFY(section.values);
        QCOMPARE(meaning(section.values->flashSize.value), read);
        QCOMPARE(section.values->rtcEnabled.value, std::optional(number != 0));
    }
};

QTEST_APPLESS_MAIN(TestBuildReading)
#include "tst_buildreading.moc"
