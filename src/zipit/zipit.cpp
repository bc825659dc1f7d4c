/*
 * Reads one named entry of a ZIP archive through libzip, either into a file or into the caller's
 * memory. Both exported functions take the same path: check the arguments, open the archive, find
 * the entry's index by its stored bytes, check its stated size, and only then read data. The
 * stated size is afterwards held against what really comes out, so a mismatch counts as damage.
 * Archive and entry are held by owning pointers, the entry's created later and so released first,
 * and no state is kept between calls.
 */
#include "zipit.h"

#include "entryname.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A path as the caller gives it: UTF-8 on Windows, which is then opened by its wide name; the
// system's file-name bytes elsewhere.
fs::path pathOf(const std::string &bytes)
{
#ifdef _WIN32
    // The first call only measures. As the length is passed explicitly, no terminator is counted,
    // and the string is sized to exactly what the second call fills in.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), wide.data(), size);
    return fs::path(wide);
#else
    return fs::path(bytes);
#endif
}

// Only A to Z are folded, whatever the locale; bytes above 0x7F must match exactly, because their
// encoding is unknown.
bool sameName(const char *a, const char *b, bool ignoreCase)
{
    if (!ignoreCase)
        return std::strcmp(a, b) == 0;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b) {
        if (lower(*a) != lower(*b))
            return false;
    }
    // The loop stops at the end of the shorter name, so both must have ended here: "rom" against
    // "rom.gba" compares a terminator with '.' and fails.
    return *a == *b;
}

// The first entry whose name, as the bytes the archive stores, is `name`. The caller read
// those bytes from the archive itself; zip_name_locate would compare with names that libzip
// turned from CP437 into UTF-8.
zip_int64_t locate(zip_t *archive, const std::string &name, bool ignoreCase)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Archive order decides between several matches. With ignoreCase, "ROM.GBA" at index 0 is
    // taken before "rom.gba" at index 3, even when the latter was asked for.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *stored = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (stored && sameName(stored, name.c_str(), ignoreCase))
            return i;
    }
    return -1;
}

// zip_discard closes without writing anything back, so the archive on disk is never changed.
struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

// The entry's size as the archive states it; ZIPIT_OK, or why it is refused.
short statedSize(zip_t *archive, zip_uint64_t index, zip_uint64_t &size)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The call can succeed without the size being known, hence the test of the valid bit as well.
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return ZIPIT_DAMAGED;
    if (stat.size > zip_uint64_t(ZIPIT_MAX_ENTRY_SIZE))
        return ZIPIT_TOO_LARGE;
    size = stat.size;
    return ZIPIT_OK;
}

// The archive, opened only when it is a regular file: opening a FIFO without O_NONBLOCK waits
// for a writer, and reading a device may never end. libzip then reads the checked descriptor.
std::unique_ptr<zip_t, ArchiveCloser> openRegularArchive(const char *path, short &result)
{
    // Set first, so that an early return need only change it when it has a more exact reason.
    result = ZIPIT_NOT_AN_ARCHIVE;
    int error = 0;
#ifdef _WIN32
    (void)error;
    std::error_code ec;
    const fs::path name = pathOf(path);
    if (!fs::exists(name, ec))
        return nullptr;
    if (!fs::is_regular_file(name, ec)) {
        result = ZIPIT_NOT_A_FILE;
        return nullptr;
    }
    zip_error_t opening;
    zip_error_init(&opening);
    zip_source_t *source = zip_source_win32w_create(name.c_str(), 0, -1, &opening);
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        source ? zip_open_from_source(source, ZIP_RDONLY, &opening) : nullptr);
    // An opened archive takes over the source; after a failed opening it still belongs to this
    // function.
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&opening);
#else
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all.
        struct stat info {};
        if (::stat(path, &info) == 0 && !S_ISREG(info.st_mode))
            result = ZIPIT_NOT_A_FILE;
        return nullptr;
    }
    struct stat info {};
    // The open descriptor is checked rather than the path, so the file that was checked is the one
    // that is read, even if the path is replaced in between.
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        if (known)
            result = ZIPIT_NOT_A_FILE;
        ::close(fd);
        return nullptr;
    }
    // Only O_NONBLOCK is cleared, the other status flags stay. It was needed just for the opening.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    // On success libzip owns the descriptor; on failure it leaves it to the caller.
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_fdopen(fd, 0, &error));
    if (!archive)
        ::close(fd);
#endif
    if (archive)
        result = ZIPIT_OK;
    return archive;
}

// The test for an existing file comes before the folders are made, and the entry is opened before
// the part file is, so these refusals create no file.
short writeEntry(zip_t *archive, zip_uint64_t index, zip_uint64_t size, const fs::path &target,
                 bool overwrite)
{
    std::error_code ec;
    if (!overwrite && fs::exists(target, ec))
        return ZIPIT_EXISTS;
    fs::create_directories(target.parent_path(), ec);
    // An already existing folder makes create_directories return false without an error, so the
    // error code is what is tested.
    if (ec)
        return ZIPIT_CANNOT_WRITE;

    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return ZIPIT_DAMAGED;

    fs::path part = target;
    // Appends to the file name itself: "a.gba" becomes "a.gba.zipit-part" in the same folder,
    // which keeps the rename within one directory.
    part += ".zipit-part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out)
        return ZIPIT_CANNOT_WRITE;

    short result = ZIPIT_OK;
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer.get(), 1 << 16);
        if (n < 0) {
            result = ZIPIT_DAMAGED;
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        // Tested before the write, so never more than the stated size reaches the disk. For 100000
        // stated bytes, full reads give 65536 and 34464, and the next must give 0.
        if (total > size) {
            result = ZIPIT_DAMAGED;
            break;
        }
        if (!out.write(buffer.get(), std::streamsize(n))) {
            result = ZIPIT_CANNOT_WRITE;
            break;
        }
    }
    if (result == ZIPIT_OK && total != size)
        result = ZIPIT_DAMAGED;
    // Closing flushes what the stream still buffers, so a full disk may show only now; the stream
    // is therefore tested again before the rename.
    out.close();
    if (result == ZIPIT_OK && !out)
        result = ZIPIT_CANNOT_WRITE;
    if (result == ZIPIT_OK) {
        fs::rename(part, target, ec);
        if (ec)
            result = ZIPIT_CANNOT_WRITE;
    }
    if (result != ZIPIT_OK)
        fs::remove(part, ec);
    return result;
}

} // namespace

extern "C" ZIPIT_API short ExtractFile(char *archivePath, char *entryName, const char *folder,
                                       short junkPaths, short ignoreCase, short overwrite)
{
    if (!archivePath || !entryName || !folder || !*entryName || !*folder)
        return ZIPIT_BAD_ARGUMENT;
    // A copy, since the caller's buffer may be overwritten below with the archive's spelling.
    const std::string name(entryName);
    if (!tamsel::entryNameAllowed(name))
        return ZIPIT_UNSAFE_NAME;

    short opened = ZIPIT_OK;
    const std::unique_ptr<zip_t, ArchiveCloser> archive = openRegularArchive(archivePath, opened);
    if (!archive)
        return opened;

    const zip_int64_t index = locate(archive.get(), name, ignoreCase != 0);
    if (index < 0)
        return ZIPIT_NO_SUCH_ENTRY;

    zip_uint64_t size = 0;
    // ZIPIT_OK is 0, so only a refusal enters the branch.
    if (const short refused = statedSize(archive.get(), zip_uint64_t(index), size))
        return refused;

    if (ignoreCase) {
        const char *stored = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_RAW);
        // Equal lengths mean the bytes fit and the buffer's terminator stays in place.
        if (stored && std::strlen(stored) == name.size())
            std::memcpy(entryName, stored, name.size());
    }

    // The path is built from these bytes, which may differ in case from the name checked above, so
    // they are checked themselves.
    const std::string stored(entryName);
    if (!tamsel::entryNameAllowed(stored))
        return ZIPIT_UNSAFE_NAME;
    fs::path target = pathOf(folder);
    if (junkPaths) {
        // "D/Game.gba" has its last slash at 1, so the text from 2 on, "Game.gba", is used.
        const std::size_t last = stored.find_last_of('/');
        target /= pathOf(last == std::string::npos ? stored : stored.substr(last + 1));
    } else {
        target /= pathOf(stored);
    }
    return writeEntry(archive.get(), zip_uint64_t(index), size, target, overwrite != 0);
}

extern "C" ZIPIT_API short InflateEntry(const char *archivePath, const char *entryName,
                                        char *buffer, long capacity, long *size,
                                        ZipitPieceFn onPiece, void *context)
{
    // Done before any check, so a refused call reports 0 bytes.
    if (size)
        *size = 0;
    // A null buffer is accepted with capacity 0, which suits an empty entry. Refusing a negative
    // capacity keeps the unsigned cast below from turning it into a huge one.
    if (!archivePath || !entryName || !*entryName || (!buffer && capacity != 0) || capacity < 0)
        return ZIPIT_BAD_ARGUMENT;

    short result = ZIPIT_OK;
    const std::unique_ptr<zip_t, ArchiveCloser> archive = openRegularArchive(archivePath, result);
    if (!archive)
        return result;
    const zip_int64_t index = locate(archive.get(), entryName, false);
    if (index < 0)
        return ZIPIT_NO_SUCH_ENTRY;
    zip_uint64_t stated = 0;
    if (const short refused = statedSize(archive.get(), zip_uint64_t(index), stated))
        return refused;
    if (stated > zip_uint64_t(capacity))
        return ZIPIT_TOO_LARGE;

    std::unique_ptr<zip_file_t, EntryCloser> entry(
        zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!entry)
        return ZIPIT_DAMAGED;
    // Straight into the caller's buffer, a piece at a time, up to the stated size; then one
    // more read, which must find the end (and lets libzip compare the checksum).
    constexpr zip_uint64_t pieceSize = 256 * 1024;
    zip_uint64_t done = 0;
    while (done < stated) {
        // The last request shrinks to what is left, so nothing is written past the stated size:
        // 614400 bytes are asked for as 262144, 262144 and 90112 when reads come full.
        const zip_uint64_t want = std::min(pieceSize, stated - done);
        const zip_int64_t n = zip_fread(entry.get(), buffer + done, want);
        // An end of data here, n being 0, means the entry is shorter than stated.
        if (n <= 0)
            return ZIPIT_DAMAGED;
        done += zip_uint64_t(n);
        if (size)
            *size = long(done);
        // `done` already includes this piece, so its start lies n bytes back. Pieces are handed
        // over before the checksum is compared, so the caller can rely on them only after
        // ZIPIT_OK. After a stop, *size counts the piece just shown.
        if (onPiece && onPiece(context, buffer + done - zip_uint64_t(n), long(n)) != 0)
            return ZIPIT_STOPPED;
    }
    // A local byte takes this read, as the caller's buffer may be full. Both a further byte and a
    // read error give a nonzero result.
    char past;
    if (zip_fread(entry.get(), &past, 1) != 0)
        return ZIPIT_DAMAGED;
    return ZIPIT_OK;
}
