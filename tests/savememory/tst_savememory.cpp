// The save memory words agree with one another: each file number and size reads back as what
// wrote it, and the memory a save type gives is the memory that type was chosen for.
#include "savememory/savememory.h"

#include <QtTest>

using namespace tamsel;

class TestSaveMemory : public QObject {
    Q_OBJECT

private slots:
    void numbersReadBack()
    {
        // The loop runs past both ends: -2, -1, 6 and 7 have to give no type, while 0 to 5 each
        // give one that turns back into the same number.
        for (long long n = -2; n <= 7; ++n) {
            const std::optional<SaveType> type = saveTypeOfNumber(n);
            QCOMPARE(type.has_value(), n >= 0 && n <= 5);
            if (type)
                QCOMPARE(saveTypeNumber(*type), n);
        }
        // A size is matched exactly, not rounded: 65535 and 131072 + 16 give none, and neither
        // does 0.
        for (const long long bytes : {0LL, 65535LL, 65536LL, 131072LL, 131072LL + 16, 1LL << 32}) {
            const std::optional<FlashSize> size = flashSizeOfBytes(bytes);
            QCOMPARE(size.has_value(), bytes == 65536 || bytes == 131072);
            if (size)
                QCOMPARE(flashSizeBytes(*size), bytes);
        }
        // 2^32 + 65536 is not 65536.
        QVERIFY(!flashSizeOfBytes((1LL << 32) + 65536));
    }

    void eachMemoryHasTheTypeThatGivesIt()
    {
        // The list is kept by hand, so a new memory is checked here only once it is added.
        for (const SaveMemory memory :
             {SaveMemory::None, SaveMemory::Eeprom, SaveMemory::Sram, SaveMemory::Flash64K,
              SaveMemory::Flash128K, SaveMemory::EepromSensor}) {
            QCOMPARE(memoryOfSaveType(saveTypeOf(memory), flashSizeOf(memory)), memory);
            QCOMPARE(isFlash(memory), flashSizeOf(memory) != FlashSize::None);
            QVERIFY(serves(memory, memory));
        }
        // No answer is different from SaveMemory::None: these two types name no memory even when a
        // size comes with them.
        QVERIFY(!memoryOfSaveType(SaveType::Auto, FlashSize::K128));
        QVERIFY(!memoryOfSaveType(SaveType::None, FlashSize::K64));
        // Flash without a size counts as the smaller one, 64K.
        QCOMPARE(memoryOfSaveType(SaveType::Flash, FlashSize::None), SaveMemory::Flash64K);
        // The order of the arguments matters: EepromSensor serves Eeprom but not the other way
        // round, and the larger flash does not serve the smaller.
        QVERIFY(serves(SaveMemory::EepromSensor, SaveMemory::Eeprom));
        QVERIFY(!serves(SaveMemory::Eeprom, SaveMemory::EepromSensor));
        QVERIFY(!serves(SaveMemory::Flash128K, SaveMemory::Flash64K));
    }

    void namesAsTheWindowWritesThem()
    {
        const std::pair<SaveType, const char *> types[] = {
            {SaveType::None, "none"},
            {SaveType::Auto, "Auto."},
            {SaveType::Eeprom, "EEPROM"},
            {SaveType::Sram, "SRAM"},
            {SaveType::Flash, "Flash"},
            {SaveType::EepromSensor, "EEPROM + Sensor"},
            {SaveType::NoSaveMemory, "no save memory"}};
        // Wrapping the pointer in a string_view makes this a comparison of characters, not of
        // addresses.
        for (const auto &[type, name] : types)
            QCOMPARE(saveTypeName(type), std::string_view(name));
        QCOMPARE(saveMemoryName(SaveMemory::Flash128K), std::string_view("Flash 128K"));
        QCOMPARE(saveMemoryName(SaveMemory::None), std::string_view("no save memory"));
    }
};

QTEST_APPLESS_MAIN(TestSaveMemory)
#include "tst_savememory.moc"
