#pragma once

#include "failure.h"
#include "filepath.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace tamsel {

// What tells one state of a file from another without reading it: the file itself (its
// device and number), its size and the time it was last written.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::int64_t size = 0;
    std::int64_t writtenSeconds = 0;
    std::int64_t writtenNanoseconds = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The identity of the file `path` leads to (links followed); none where there is no file.
std::optional<FileIdentity> identityOf(const FilePath &path);

// Whether the file at `path` still holds exactly `bytes` (null: there is no file there), read
// a piece at a time and compared as it comes. A file that is written while it is read (its
// identity differs after the read from before it) counts as changed, so a torn read never
// passes for the bytes judged. `identity` is the file's when it was the same.
struct Comparison {
    bool same = false;
    std::optional<FileIdentity> identity;
    std::optional<Failure> failure;
};
Comparison compareWith(const FilePath &path, const std::string *bytes);

} // namespace tamsel
