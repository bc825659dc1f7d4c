#pragma once

#include "failure.h"
#include "filepath.h"

#include <QFileDevice>
#include <QString>

#include <optional>
#include <string_view>

namespace tamsel {

// Writes `bytes` as a new file at `path`: into a temporary file beside it first, which then
// takes the name only if no file of that name is there. A file already there is never replaced,
// and a failure at any step leaves no file behind.
std::optional<Failure> createNewFile(const FilePath &path, std::string_view bytes,
                                     QFileDevice::Permissions permissions);

// What one look at a path (one stat, links followed) found.
struct FileStatus {
    enum class State { Missing, RegularFile, NotAFile, CouldNotLook };
    State state = State::Missing;
    qint64 size = 0; // of a regular file
    QString reason;  // why it is not a file, or why it could not be looked at
};
FileStatus fileStatus(const FilePath &path);

} // namespace tamsel
