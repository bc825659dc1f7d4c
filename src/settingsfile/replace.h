#pragma once

#include <QString>

#include <optional>
#include <string_view>

namespace tamsel {

// Writes `bytes` as the whole file at `path`: beside it first, then renamed over it, so a
// failure at any step leaves the old file as it was. Returns the reason on failure.
std::optional<QString> replaceFile(const QString &path, std::string_view bytes);

} // namespace tamsel
