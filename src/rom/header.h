#pragma once

#include "files/failure.h"
#include "files/filepath.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// The two header fields the program uses: 12 bytes of title at 0xA0, 4 bytes of code at 0xAC.
inline constexpr int titleOffset = 0xA0;
inline constexpr int titleLength = 12;
inline constexpr int codeOffset = 0xAC;
inline constexpr int codeLength = 4;
inline constexpr int identityLength = titleLength + codeLength; // the fields stand side by side

// Every Game Boy Advance ROM holds this byte at 0xB2 of its header; the cartridge's boot
// check and the emulators' loaders look for it. The header's checksum is no rule: emulators
// run images whose checksum is wrong.
inline constexpr int fixedByteOffset = 0xB2;
inline constexpr unsigned char fixedByteValue = 0x96;
// What is read of the header: the fields up to and with the fixed byte.
inline constexpr int headerReadLength = fixedByteOffset + 1 - titleOffset;

struct RomIdentity {
    std::string title; // exactly the bytes stored, zero bytes and spaces kept
    std::string code;
    std::optional<unsigned char> fixedByte; // none when the image ends before it
};

// Why an image with this header is not a ROM image: its fixed byte is not 0x96. Nothing when
// it is, or when the image ends before it (that is told by its size).
std::optional<QString> notARomImage(const RomIdentity &identity);

// The identity in the bytes read at 0xA0: at least the 16 of the two fields, and the fixed byte
// when they reach it.
RomIdentity parseIdentity(std::string_view bytesAtTitle);

struct RomReadResult {
    std::optional<RomIdentity> identity;
    std::optional<Failure> failure; // why nothing could be read, when identity is empty
};

// "Could not read the ROM image" `path`, for `reason`.
Failure romUnreadable(const QString &path, const QString &reason);

// Why an image that ends `bytesAtTitle` bytes past 0xA0 (fewer than identityLength) is not a
// ROM image: it ends before the code, or holds the title but not the whole code.
QString romTooShort(qint64 bytesAtTitle);

// Reads only the two fields and the fixed byte (0xA0 to 0xB2), in one read:
// RomFile(path).readIdentity() (in romfile.h), for a caller that does not scan the image.
RomReadResult readRomIdentity(const FilePath &path);

} // namespace tamsel
