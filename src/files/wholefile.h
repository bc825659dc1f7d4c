#pragma once

#include "failure.h"
#include "filepath.h"

#include <QString>

#include <optional>
#include <string>

namespace tamsel {

struct ReadResult {
    std::string bytes;
    std::optional<Failure> failure; // its number: 52 empty path, 53 missing, 70 no access, 75
};

// Reads a whole file, which must be a regular one. An empty path is error 52, a missing file
// 53, no access 70, a folder, a device, a pipe, a socket or another failure 75. The bytes go into
// `buffer`, whose capacity is reused, so a caller that reads the same large file often need not
// have memory mapped and unmapped each time.
ReadResult readWholeFile(const FilePath &path, std::string buffer = {});

} // namespace tamsel
