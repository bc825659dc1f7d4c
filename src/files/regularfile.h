#pragma once

#include "failure.h"
#include "filepath.h"

#include <QString>

#include <optional>

namespace tamsel {

// A file opened for reading that is known to be a regular file. It is opened without blocking
// and checked on the opened descriptor before anything is read, so a device, a pipe, a socket
// or a folder is refused with a reason that says what it is, and opening or reading never
// waits for a writer or reads on without end. Closed when this goes.
class RegularFile {
public:
    // Opens `path` by its bytes; its text names it in failures.
    explicit RegularFile(const FilePath &path);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Why it could not be opened; its number is 53 (missing), 70 (no access) or 75 (any other).
    const std::optional<Failure> &failure() const { return m_failure; }
    int descriptor() const { return m_fd; }
    // The size the file had when it was opened.
    qint64 size() const { return m_size; }

    // Reads up to `count` bytes from the current position, or at `offset`; fewer only at the
    // end of the file. -1 on a read error, which failure() then describes.
    qint64 read(char *into, qint64 count);
    qint64 readAt(char *into, qint64 count, qint64 offset);

private:
    void open(const char *encodedName);
    void fail(int systemError);

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    std::optional<Failure> m_failure;
};

// Why `path` cannot be written as a file: it exists and is a folder, a device, a pipe or a
// socket. Nothing when it is a regular file or is not there.
std::optional<QString> notARegularFile(const FilePath &path);

} // namespace tamsel
