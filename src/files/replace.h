#pragma once

#include "failure.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tamsel {

// Writes `bytes` as the whole file at `path`: beside it first, then renamed over it, so a
// failure at any step leaves the old file as it was.
std::optional<Failure> replaceFile(const QString &path, std::string_view bytes);

} // namespace tamsel
