/*
 * Does by hand, with plain system calls, the jobs of reading a file whole, finding its lines,
 * replacing a file, reading 16 header bytes and scanning an image for library names. The functions
 * share no state and can be called in any order. Those that touch files end the process through
 * one helper when a call fails, so a caller that gets a result needs no error check.
 */
#include "floors.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // One allocation from the size fstat gave; the loop is needed because read may return fewer
    // bytes than asked.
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
    // If the file shrank after fstat, read returns 0 early and the zero-filled tail is cut off
    // here.
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

// The views point into the caller's bytes, which must outlive them. "a\r\n\nb\n" gives "a", "" and
// "b": a break at the very end adds no empty line, and empty input gives no lines.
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
    // A leftover from an earlier run is emptied by O_TRUNC. Being in the same folder keeps the
    // rename within one file system.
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
    // Any reader must first know that the file is a regular one, without blocking on it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        die("open", path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        die("fstat", path);
    // Clears O_NONBLOCK; F_SETFL leaves the access mode as it was.
    if (::fcntl(fd, F_SETFL, 0) != 0)
        die("fcntl", path);
    std::string bytes(16, '\0');
    if (::pread(fd, bytes.data(), 16, 0xA0) != 16)
        die("pread", path);
    ::close(fd);
    return bytes;
}

std::size_t countLibraryNames(std::string_view bytes)
{
    static const std::string_view names[] = {"EEPROM_",   "SRAM_", "FLASH1M_",
                                             "FLASH512_", "FLASH", "SIIRTC_V"};
    // Every name begins with one of four words: one compare of a word rules out most offsets.
    auto word = [](const char *at) {
        std::uint32_t w;
        std::memcpy(&w, at, 4);
        return w;
    };
    const std::uint32_t first[4] = {word("EEPR"), word("SRAM"), word("FLAS"), word("SIIR")};
    // Rounded down to a multiple of 4, so 10 bytes give 8 and the word read below stays inside the
    // data.
    const std::size_t end = std::min(bytes.size(), std::size_t(32) << 20) & ~std::size_t(3);
    std::size_t found = 0;
    for (std::size_t p = 0; p + 4 <= end; p += 4) {
        const std::uint32_t w = word(bytes.data() + p);
        if (w != first[0] && w != first[1] && w != first[2] && w != first[3])
            continue;
        for (const std::string_view name : names) {
            if (end - p >= name.size()
                && std::memcmp(bytes.data() + p, name.data(), name.size()) == 0) {
                ++found;
                // "FLASH1M_" also matches the shorter "FLASH", so stopping at the first match
                // counts an offset once.
                break;
            }
        }
    }
    return found;
}

} // namespace floors
