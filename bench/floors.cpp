#include "floors.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace floors {

namespace {

[[noreturn]] void die(const char *what, const std::string &path)
{
    std::perror((std::string(what) + " " + path).c_str());
    std::exit(1);
}

} // namespace

std::string readFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("open", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        die("fstat", path);
    std::string bytes(std::size_t(info.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0)
            die("read", path);
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    const std::size_t size = bytes.size();
    while (start < size) {
        std::size_t stop = start;
        while (stop < size && bytes[stop] != '\r' && bytes[stop] != '\n')
            ++stop;
        lines.push_back(bytes.substr(start, stop - start));
        if (stop == size)
            break;
        start = stop + 1;
        if (bytes[stop] == '\r' && start < size && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

void writeBesideAndRename(const std::string &path, std::string_view bytes)
{
    const std::string beside = path + ".floor";
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        die("open", beside);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            die("write", beside);
        done += std::size_t(n);
    }
    // QSaveFile::commit on Linux: fdatasync, then link the file in beside and rename it over.
    if (::fdatasync(fd) != 0)
        die("fdatasync", beside);
    ::close(fd);
    if (::rename(beside.c_str(), path.c_str()) != 0)
        die("rename", path);
}

std::string readSixteenBytes(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("open", path);
    std::string bytes(16, '\0');
    if (::pread(fd, bytes.data(), 16, 0xA0) != 16)
        die("pread", path);
    ::close(fd);
    return bytes;
}

} // namespace floors
