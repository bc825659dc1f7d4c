#include "flashwriter.h"

#include <QtEndian>

#include <cstdint>
#include <iterator>

namespace fixtures {

namespace {

void putWord(QByteArray &image, int offset, std::uint32_t word)
{
    qToLittleEndian(word, image.data() + offset);
}

} // namespace

QByteArray flashWriterRom(const QByteArray &code4, const QList<PlacedName> &names,
                          const QByteArray &title12)
{
    QByteArray image(1 << 20, '\0');
    putWord(image, 0, 0xEA00002E); // b 0x080000C0, past the header
    image.replace(0xA0, 12, title12.leftJustified(12, '\0', true));
    image.replace(0xAC, 4, code4.leftJustified(4, '\0', true));
    image[0xB2] = char(0x96); // the header's fixed byte
    // ldr r0,=0x0E005555; ldr r1,=0x0E002AAA; 0xAA -> 5555; 0x55 -> 2AAA; 0xA0 -> 5555;
    // ldr r3,=0x0E000000; 0x42 -> 0000; then a branch to itself, and the literal pool.
    constexpr std::uint32_t code[] = {0xE59F0028, 0xE59F1028, 0xE3A020AA, 0xE5C02000, 0xE3A02055,
                                      0xE5C12000, 0xE3A020A0, 0xE5C02000, 0xE59F3010, 0xE3A02042,
                                      0xE5C32000, 0xEAFFFFFE, 0x0E005555, 0x0E002AAA, 0x0E000000};
    for (int i = 0; i < int(std::size(code)); ++i)
        putWord(image, 0xC0 + 4 * i, code[i]);
    for (const PlacedName &name : names)
        image.replace(name.offset, name.text.size(), name.text);
    return image;
}

} // namespace fixtures
