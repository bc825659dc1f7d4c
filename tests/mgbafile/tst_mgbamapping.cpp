// What a save writes into mGBA's override for what the window shows, over the override that is
// there: one row per control state and override that behave differently; and what mGBA gives
// the game from an override.
#include "emulator/mgbaoutcome.h"
#include "mgbafile/mapping.h"

#include <QtTest>

using namespace tamsel;
using namespace tamsel::mgba;

// Runs two table-driven tests. One passes each row's window settings and present override to
// overrideChange and compares the change it returns; the other passes an override, a ROM scan and
// a game code to mgbaOutcome and compares the memory, hardware and file size it reports. Each
// table is filled by a function ending in _data, and the body of the same name then runs once per
// row. The metatype declarations let the project's own types travel through the table columns, and
// the small builders below keep each row down to the values that matter.
Q_DECLARE_METATYPE(GameSettings)
Q_DECLARE_METATYPE(OverrideValues)
Q_DECLARE_METATYPE(OverrideChange)
Q_DECLARE_METATYPE(MgbaOutcome::Memory)

namespace {

// The arguments run type, size, clock so that rows can drop the usual defaults, while GameSettings
// itself takes them in the reverse order.
GameSettings shown(SaveType type, FlashSize size = FlashSize::None, bool clock = false)
{
    return GameSettings{clock, size, type};
}

// The first member is true even when both values are nullopt, which is how a row describes an
// override that holds neither a savetype nor a usable hardware value.
OverrideValues current(std::optional<Savetype> type, std::optional<std::uint64_t> bits)
{
    return OverrideValues{true, type, bits};
}

// For bits, nullopt expects no hardware value at all, while 0 expects a value that is zero.
// change() tells the two apart.
OverrideChange set(Savetype type, std::optional<std::uint64_t> bits = std::nullopt)
{
    return OverrideChange{OverrideChange::Type::Set, type, bits};
}

OverrideChange asItWas(std::optional<std::uint64_t> bits = std::nullopt)
{
    // Sram only fills the member here: change() compares the save type for Type::Set alone.
    return OverrideChange{OverrideChange::Type::AsItWas, Savetype::Sram, bits};
}

OverrideChange absent(std::optional<std::uint64_t> bits = std::nullopt)
{
    return OverrideChange{OverrideChange::Type::Absent, Savetype::Sram, bits};
}

const OverrideValues none{};

} // namespace

// QTest pairs the slots by name, so renaming a test means renaming its _data function too.
class MgbaMapping : public QObject {
    Q_OBJECT

private slots:
    void change_data()
    {
        // QFETCH looks columns up by these names and types, and the values in a row must follow
        // the order in which the columns are added.
        QTest::addColumn<GameSettings>("window");
        QTest::addColumn<OverrideValues>("before");
        QTest::addColumn<OverrideChange>("expected");
        using enum SaveType;
        using K = FlashSize;
        // Each name is a bit mask, so rows combine them with |: clock | rumble | player is 1 + 2 +
        // 96 = 99.
        constexpr std::uint64_t clock = 1, rumble = 2, tilt = 16, player = 32 | 64;

        // The save type.
        QTest::newRow("Auto.: no savetype line") << shown(Auto) << none << absent();
        QTest::newRow("EEPROM") << shown(Eeprom) << none << set(Savetype::Eeprom);
        QTest::newRow("SRAM") << shown(Sram) << none << set(Savetype::Sram);
        QTest::newRow("Flash 128K") << shown(Flash, K::K128) << none << set(Savetype::Flash1M);
        QTest::newRow("Flash 64K") << shown(Flash, K::K64) << none << set(Savetype::Flash512);
        // Without a size, Flash gives the same savetype as 64K.
        QTest::newRow("Flash, no size") << shown(Flash) << none << set(Savetype::Flash512);
        QTest::newRow("no save memory: NONE") << shown(NoSaveMemory) << none << set(Savetype::None);
        QTest::newRow("size without Flash is no type")
            << shown(Sram, K::K128) << none << set(Savetype::Sram);
        // The sensor type has no savetype of its own: it is Eeprom plus bit 16 in the hardware
        // value.
        QTest::newRow("EEPROM + Sensor: the tilt bit")
            << shown(EepromSensor) << none << set(Savetype::Eeprom, tilt);
        QTest::newRow("no type option: as it was")
            << shown(None) << current(Savetype::Flash1M, std::nullopt) << asItWas();

        // The clock.
        QTest::newRow("clock set, no hardware line")
            << shown(Flash, K::K128, true) << none << set(Savetype::Flash1M, clock);
        // Type and hardware are decided separately: the savetype stays untouched while the clock
        // bit is still written.
        QTest::newRow("clock set with no type option")
            << shown(None, K::None, true) << none << asItWas(clock);
        QTest::newRow("clock set with EEPROM + Sensor")
            << shown(EepromSensor, K::None, true) << none << set(Savetype::Eeprom, clock | tilt);
        QTest::newRow("clock clear, no hardware line: none written")
            << shown(Sram) << none << set(Savetype::Sram);
        // 1 | 2 = 3 goes in and 2 comes out.
        QTest::newRow("clock clear, hardware line: the bit cleared, the rest kept")
            << shown(Sram) << current(Savetype::Sram, clock | rumble)
            << set(Savetype::Sram, rumble);
        // The result must be a present 0, not nullopt, so a line that exists is not dropped when
        // no bits are left.
        QTest::newRow("clock clear, hardware=0 stays a line")
            << shown(Auto) << current(std::nullopt, 0) << absent(0);
        QTest::newRow("clock set keeps rumble and the Game Boy Player")
            << shown(Auto, K::None, true) << current(std::nullopt, rumble | player)
            << absent(clock | rumble | player);
        QTest::newRow("a refused hardware value counts as none")
            << shown(Auto) << current(std::nullopt, std::nullopt) << absent();

        // The tilt bit goes only where it came with EEPROM + Sensor and another type is shown.
        QTest::newRow("tilt from EEPROM + Sensor, SRAM shown: cleared")
            << shown(Sram) << current(Savetype::Eeprom, tilt) << set(Savetype::Sram, 0);
        QTest::newRow("tilt from EEPROM + Sensor, plain EEPROM shown: cleared")
            << shown(Eeprom) << current(Savetype::Eeprom, tilt | rumble)
            << set(Savetype::Eeprom, rumble);
        // Both bits change in one step: 16 goes in, tilt is cleared and the clock set, and 1 comes
        // out.
        QTest::newRow("tilt from EEPROM + Sensor, Auto. shown: cleared")
            << shown(Auto, K::None, true) << current(Savetype::Eeprom, tilt) << absent(clock);
        // With no type shown, nothing replaces the sensor type, so its bit has to stay with the
        // untouched savetype.
        QTest::newRow("tilt from EEPROM + Sensor, no type option: kept")
            << shown(None) << current(Savetype::Eeprom, tilt) << asItWas(tilt);
        QTest::newRow("tilt from EEPROM + Sensor, still shown: kept")
            << shown(EepromSensor) << current(Savetype::Eeprom, tilt)
            << set(Savetype::Eeprom, tilt);
        // The savetype before was Sram, yet 18 still becomes 2, because Eeprom together with bit
        // 16 is exactly how the sensor type is stored.
        QTest::newRow("tilt not from the sensor type, plain EEPROM shown: cleared, or it reads "
                      "back as EEPROM + Sensor")
            << shown(Eeprom) << current(Savetype::Sram, tilt | rumble)
            << set(Savetype::Eeprom, rumble);
        // Flash1M with bit 16 cannot be taken for the sensor type, so the bit survives the change
        // of savetype.
        QTest::newRow("tilt with another type: not the sensor type's, kept")
            << shown(Flash, K::K128) << current(Savetype::Sram, tilt)
            << set(Savetype::Flash1M, tilt);
        QTest::newRow("tilt without a savetype: kept")
            << shown(Sram) << current(std::nullopt, tilt) << set(Savetype::Sram, tilt);
    }

    void change()
    {
        QFETCH(GameSettings, window);
        QFETCH(OverrideValues, before);
        QFETCH(OverrideChange, expected);
        const OverrideChange got = overrideChange(window, before);
        QCOMPARE(int(got.type), int(expected.type));
        // For the other two kinds of change the save type is only filler, so comparing it would
        // test nothing.
        if (expected.type == OverrideChange::Type::Set)
            QCOMPARE(savetypeName(got.saveType), savetypeName(expected.saveType));
        // QCOMPARE leaves the function on a mismatch, so got.hardware is dereferenced below only
        // when it holds a value.
        QCOMPARE(got.hardware.has_value(), expected.hardware.has_value());
        if (expected.hardware)
            QCOMPARE(*got.hardware, *expected.hardware);
    }

    void outcome_data()
    {
        QTest::addColumn<OverrideValues>("values");
        QTest::addColumn<bool>("namesFlash1M");
        QTest::addColumn<MgbaOutcome::Memory>("memory");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("flashLost");
        QTest::addColumn<qint64>("size"); // -1: the game's first use decides
        QTest::addColumn<QByteArray>("code");
        using M = MgbaOutcome::Memory;
        QTest::newRow("no override")
            << none << false << M::FirstUse << false << false << qint64(-1) << QByteArray("ZZZE");
        // Differs from the row above only in the ROM scan, which turns flashLost on while memory
        // and size stay the same.
        QTest::newRow("no override, the ROM names FLASH1M_: flash 64K, half lost")
            << none << true << M::FirstUse << false << true << qint64(-1) << QByteArray("ZZZE");
        QTest::newRow("FLASH1M names no loss")
            << current(Savetype::Flash1M, std::nullopt) << true << M::Flash128K << false << false
            << qint64(131072) << QByteArray("ZZZE");
        // 3 is the clock plus rumble. Only the clock adds to the file: 131072 + 16 = 131088.
        QTest::newRow("FLASH1M and the clock: 16 bytes more")
            << current(Savetype::Flash1M, 3) << false << M::Flash128K << true << false
            << qint64(131088) << QByteArray("ZZZE");
        QTest::newRow("FLASH512") << current(Savetype::Flash512, 0) << false << M::Flash64K << false
                                  << false << qint64(65536) << QByteArray("ZZZE");
        QTest::newRow("SRAM") << current(Savetype::Sram, 2) << false << M::Sram << false << false
                              << qint64(32768) << QByteArray("ZZZE");
        QTest::newRow("EEPROM") << current(Savetype::Eeprom, 16) << false << M::Eeprom << false
                                << false << qint64(8192) << QByteArray("ZZZE");
        QTest::newRow("EEPROM512")
            << current(Savetype::Eeprom512, std::nullopt) << false << M::Eeprom512 << false << false
            << qint64(512) << QByteArray("ZZZE");
        // Unlike SRAM or flash with a clock, no sum is expected here, so the size is -1 rather
        // than 8192 + 16.
        QTest::newRow("EEPROM and the clock: the size not known")
            << current(Savetype::Eeprom, 1) << false << M::Eeprom << true << false << qint64(-1)
            << QByteArray("ZZZE");
        QTest::newRow("SRAM and the clock") << current(Savetype::Sram, 1) << false << M::Sram
                                            << true << false << qint64(32784) << QByteArray("ZZZE");
        // The size is a known 0, not -1, and the clock is still reported although it adds no
        // bytes.
        QTest::newRow("NONE: an empty file, clock or not")
            << current(Savetype::None, 1) << false << M::None << true << false << qint64(0)
            << QByteArray("ZZZE");
        // Measured with mgba-sdl 0.10.1.
        QTest::newRow("SRAM512: 64 KiB of SRAM")
            << current(Savetype::Sram512, std::nullopt) << false << M::Sram << false << false
            << qint64(65536) << QByteArray("ZZZE");
        // The code's first letter outweighs the FLASH1M name in the ROM: memory is EEPROM and no
        // flash is lost.
        QTest::newRow("a code starting with F, no savetype: EEPROM")
            << none << true << M::Eeprom << false << false << qint64(8192) << QByteArray("FZZE");
        QTest::newRow("a code starting with F, a savetype decides")
            << current(Savetype::Flash512, std::nullopt) << false << M::Flash64K << false << false
            << qint64(65536) << QByteArray("FZZE");
        // A hardware value alone does not settle the memory, so the first use still decides and
        // the flash loss remains.
        QTest::newRow("the clock without a savetype")
            << current(std::nullopt, 1) << true << M::FirstUse << true << true << qint64(-1)
            << QByteArray("ZZZE");
    }

    void outcome()
    {
        QFETCH(OverrideValues, values);
        QFETCH(bool, namesFlash1M);
        QFETCH(MgbaOutcome::Memory, memory);
        QFETCH(bool, clock);
        QFETCH(bool, flashLost);
        QFETCH(qint64, size);
        QFETCH(QByteArray, code);
        RomScan scan;
        // The scan also names a clock, yet rows with this flag and no clock bit expect
        // realTimeClock to be false: it follows the override, not the ROM.
        if (namesFlash1M)
            scan.kinds = {LibraryKind::Clock, LibraryKind::Flash1M};
        const MgbaOutcome got = mgbaOutcome(values, scan, code.toStdString());
        QCOMPARE(got.memory, memory);
        QCOMPARE(got.realTimeClock, clock);
        QCOMPARE(got.hardwareFromOverride, values.hardware.has_value());
        // Worked out from the input instead of a column: the mask drops bit 0, the clock, so 3
        // leaves 2, and no hardware value leaves 0.
        QCOMPARE(got.otherHardware, values.hardware.value_or(0) & ~std::uint64_t(1));
        QCOMPARE(got.flash128KLost, flashLost);
        // An unknown size is folded into -1 to fit the column, which keeps it apart from the empty
        // file's 0.
        QCOMPARE(got.saveFileSize() ? qint64(*got.saveFileSize()) : qint64(-1), size);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc file has to be
// included after it.
QTEST_GUILESS_MAIN(MgbaMapping)
#include "tst_mgbamapping.moc"
