#pragma once

#include "failure.h"
#include "filepath.h"
#include "samefile.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class QSaveFile;

namespace tamsel {

// A file's new bytes written beside it, put in its place by commit() and dropped otherwise, so
// that several files can be written before any of them is replaced. The new file keeps the
// old one's mode, and its owner and group where the program may set them; it is on the disk
// before it takes the name, and a failure to get it there is a failed write.
//
// The new file's name beside the old one carries a mark only this program writes
// ("<name>.tamsel-<8 hex digits>.new"); such a file left by a run that was killed is removed by
// the next write of the same file, unless a running program still holds it.
class PendingReplacement {
public:
    enum class Links {
        WriteThrough, // a symbolic link at the name is followed: the file it leads to is replaced
        Replace,      // a symbolic link at the name is itself replaced, never written through
    };
    explicit PendingReplacement(const FilePath &path, Links links = Links::WriteThrough);
    ~PendingReplacement();
    PendingReplacement(const PendingReplacement &) = delete;
    PendingReplacement &operator=(const PendingReplacement &) = delete;

    // The new file takes the mode, owner and group of `original` rather than of the file it
    // replaces (a copy of one file kept under another name). Before write() or linkFrom().
    void keepModeOf(const FilePath &original);

    // Writes `bytes` as the new file, beside the old one.
    std::optional<Failure> write(std::string_view bytes);
    // Makes the new file a second link to `original` itself, where the file system allows:
    // nothing is copied. False where it cannot; write() then makes a copy.
    bool linkFrom(const FilePath &original);
    // Waits until the new file is on the disk; a failure drops it.
    std::optional<Failure> sync();
    // Syncs the new file if that is not done, then renames it over the old one.
    std::optional<Failure> commit();
    // Waits until the rename is on the disk too.
    std::optional<Failure> syncFolder();
    // Whether the two new files' folders are on one file system (false where that is not known).
    bool sameFileSystemAs(const PendingReplacement &other) const;

    // The name the new file takes (a link at the given name followed, where it is), once
    // write() or linkFrom() has looked.
    const FilePath &target() const { return m_target; }

private:
    std::optional<Failure> prepare();
    void drop();

    FilePath m_path;
    FilePath m_target;
    Links m_links;
    FilePath m_modeFrom{QString()};
#ifdef Q_OS_UNIX
    QByteArray m_temporary; // the new file's own name, until it is renamed or removed
    int m_fd = -1;          // held while it is written, and locked, so no other run removes it
    bool m_synced = false;
    bool m_unnamed = false; // written without a name, which it gets once it is on the disk
    bool m_linked = false;  // a second link to a file, not a file of its own
    std::optional<struct stat> m_found; // what was at the target when it was looked at
#else
    std::unique_ptr<QSaveFile> m_file;
#endif
};

// Removes the new files of the file that a killed run left beside it (only names with this
// program's mark and the file's own name, and only files no running program holds), as the
// next write of the file does; `links` as for its replacement.
void removeLeftNewFiles(const FilePath &path, PendingReplacement::Links links);

// Writes `bytes` as the whole file at `path`: beside it first, then renamed over it, so a
// failure at any step leaves the old file as it was.
std::optional<Failure> replaceFile(const FilePath &path, std::string_view bytes);

// The same, only while the file still holds `judged` (null: there is no file there), looked at
// once the new file is on the disk, right before the rename. `changed` is set, and nothing
// written, where it does not.
std::optional<Failure> replaceFileIfStill(const FilePath &path, const std::string *judged,
                                          std::string_view bytes, bool &changed);

// The same for a file read just before in the same command: it is looked at (file, size and
// time of writing) right before the rename, and must be as `before` found it before it was
// read (none: there was no file). A write during the read changes its time, so a torn read
// counts as a change too.
std::optional<Failure> replaceFileIfUnchanged(const FilePath &path,
                                              const std::optional<FileIdentity> &before,
                                              std::string_view bytes, bool &changed);

} // namespace tamsel
