#pragma once

#include <QByteArray>
#include <QList>

namespace fixtures {

// A name put into the ROM image at an offset, e.g. "FLASH1M_V103" at 0x1000.
struct PlacedName {
    QByteArray text;
    int offset = 0;
};

// A 1 MiB Game Boy Advance ROM image whose code programs one byte of flash: the command bytes
// 0xAA to 0x5555, 0x55 to 0x2AAA and 0xA0 to 0x5555, then 0x42 to offset 0, then it loops. An
// emulator that runs it writes a save file whose size and content say which save memory it gave
// the game. Keep the names at 4-byte-aligned offsets from 0x1000 on: the code sits at 0xC0..0xFC.
// Mind the title: one that starts with "FLASH" is itself a plain FLASH name to the detection.
QByteArray flashWriterRom(const QByteArray &code4 = "ZZZE", const QList<PlacedName> &names = {},
                          const QByteArray &title12 = "FLASH WRITER");

} // namespace fixtures
