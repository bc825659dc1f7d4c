#pragma once

#include "files/failure.h"
#include "files/filepath.h"
#include "save.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tamsel {

// Where the settings file is kept as it was before the last apply: beside it, under its own
// name with ".before-apply" added.
QString beforeApplyPath(const QString &settingsPath);
FilePath beforeApplyPath(const FilePath &settingsPath);

// The settings file as a check judged it: its bytes, or none when there was no such file. An
// apply that writes it keeps the same bytes for an undo, without a copy.
struct JudgedFile {
    JudgedFile(FilePath file, std::optional<std::string> judged)
        : path(std::move(file)),
          bytes(judged ? std::make_shared<const std::string>(std::move(*judged)) : nullptr)
    {
    }
    JudgedFile(FilePath file, std::shared_ptr<const std::string> judged)
        : path(std::move(file)), bytes(std::move(judged))
    {
    }

    FilePath path;
    std::shared_ptr<const std::string> bytes;
};

// The bytes judged, as a view; empty where there was no file, which holds no section.
inline std::string_view judgedView(const std::shared_ptr<const std::string> &bytes)
{
    return bytes ? std::string_view(*bytes) : std::string_view();
}

// What an apply did, for an undo.
struct AppliedFile {
    FilePath path{QString()};
    std::shared_ptr<const std::string> before; // none: the apply made the file
    std::string after;                         // the file as the apply left it
};

struct ApplyResult {
    enum class Outcome {
        Written,   // every section in one replace; `applied` says what changed
        Changed,   // the file differs from the one judged: nothing was written
        Unchanged, // the sections are as the writes would make them: nothing was written
        Failed,    // nothing was written, or `failure` says what was
    };
    Outcome outcome = Outcome::Failed;
    std::optional<Failure> failure;
    AppliedFile applied;
    std::vector<SectionsSaveResult::Written> sections; // one per write
};

// Writes every game's section into the settings file in one replace, as saveSections builds
// them from the file as judged, but only while the file's bytes are still those (they are
// read again once the new file is on the disk, right before the renames), and only when that
// changes it. The file as it was is kept beside it first (beforeApplyPath), before the new file
// takes its name; a file the apply makes leaves no such copy, and an older one stays.
// The new file is built in `buffer`, whose capacity is reused (the `after` of an earlier apply).
ApplyResult applySections(const JudgedFile &judged, std::span<const SectionWrite> writes,
                          std::string buffer = {});

// Whether the settings file is still as the apply left it, so that undoing it loses nothing.
bool canUndo(const AppliedFile &applied);

// Puts the settings file back as it was before the apply (a file the apply made is removed),
// while it is still as the apply left it.
std::optional<Failure> undoApply(const AppliedFile &applied);

} // namespace tamsel
