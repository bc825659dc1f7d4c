#include "fileendings.h"

#include "bytetext.h"

#include <QString>

#include <algorithm>

namespace tamsel {

bool hasEnding(QStringView name, QLatin1StringView ending)
{
    return name.right(4).toString().toLower() == ending;
}

bool hasZipEnding(QStringView name)
{
    return hasEnding(name, QLatin1StringView(".zip"));
}

bool hasRomEnding(QStringView name)
{
    return hasEnding(name, QLatin1StringView(".gba")) || hasZipEnding(name);
}

bool hasRomEnding(std::string_view nameBytes)
{
    // Each byte becomes one Latin-1 character, and of those only "A" to "Z" turn into ASCII
    // letters in lower case, so a name that is not valid text is judged by its bytes alone.
    const std::size_t length = std::min<std::size_t>(nameBytes.size(), 4);
    return hasRomEnding(bytesAsText(nameBytes.substr(nameBytes.size() - length)));
}

} // namespace tamsel
