#pragma once

#include "failure.h"

#include <QString>

#include <memory>
#include <optional>
#include <string_view>

class QSaveFile;

namespace tamsel {

// A file's new bytes written beside it, put in its place by commit() and dropped otherwise, so
// that several files can be written before any of them is replaced.
class PendingReplacement {
public:
    explicit PendingReplacement(const QString &path);
    ~PendingReplacement();
    PendingReplacement(const PendingReplacement &) = delete;
    PendingReplacement &operator=(const PendingReplacement &) = delete;

    // Writes `bytes` as the new file, beside the old one.
    std::optional<Failure> write(std::string_view bytes);
    // Renames the new file over the old one.
    std::optional<Failure> commit();

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
};

// Writes `bytes` as the whole file at `path`: beside it first, then renamed over it, so a
// failure at any step leaves the old file as it was.
std::optional<Failure> replaceFile(const QString &path, std::string_view bytes);

} // namespace tamsel
