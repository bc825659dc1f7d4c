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

struct RomIdentity {
    std::string title; // exactly the bytes stored, zero bytes and spaces kept
    std::string code;
};

// The identity in the 16 bytes read at 0xA0.
RomIdentity parseIdentity(std::string_view sixteenBytes);

struct RomReadResult {
    std::optional<RomIdentity> identity;
    std::optional<Failure> failure; // why nothing could be read, when identity is empty
};

// "Could not read the ROM image" `path`, for `reason`.
Failure romUnreadable(const QString &path, const QString &reason);

// Why an image that ends `bytesAtTitle` bytes past 0xA0 (fewer than identityLength) is not a
// ROM image: it ends before the code, or holds the title but not the whole code.
QString romTooShort(qint64 bytesAtTitle);

// Reads only the 16 bytes of the two fields, in one read: RomFile(path).readIdentity() (in
// romfile.h), for a caller that does not scan the image.
RomReadResult readRomIdentity(const FilePath &path);

} // namespace tamsel
