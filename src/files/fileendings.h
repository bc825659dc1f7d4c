#pragma once

#include <QStringView>

#include <string_view>

namespace tamsel {

// The last four characters of a name, turned to lower case, are `ending`.
bool hasEnding(QStringView name, QLatin1StringView ending);

// File > Open takes a name ending in ".zip" as an archive, any other as a ROM image.
bool hasZipEnding(QStringView name);

// A file dropped on the window or found by the folder check is taken when its name ends in
// ".gba" or ".zip".
bool hasRomEnding(QStringView name);
// The same for a name in the system's file-name encoding, whose other bytes need not be valid
// in it.
bool hasRomEnding(std::string_view nameBytes);

} // namespace tamsel
