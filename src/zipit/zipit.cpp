#include "zipit.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool nameIsSafe(const std::string &name)
{
    if (name.empty() || isSeparator(name.front()) || name.find(':') != std::string::npos)
        return false;
    std::size_t stepStart = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || isSeparator(name[i])) {
            if (name.compare(stepStart, i - stepStart, "..") == 0 && i - stepStart == 2)
                return false;
            stepStart = i + 1;
        }
    }
    return true;
}

bool sameName(const char *a, const char *b, bool ignoreCase)
{
    if (!ignoreCase)
        return std::strcmp(a, b) == 0;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b) {
        if (lower(*a) != lower(*b))
            return false;
    }
    return *a == *b;
}

// The first entry whose name, as the bytes the archive stores, is `name`. The caller read
// those bytes from the archive itself; zip_name_locate would compare with names that libzip
// turned from CP437 into UTF-8.
zip_int64_t locate(zip_t *archive, const std::string &name, bool ignoreCase)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *stored = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (stored && sameName(stored, name.c_str(), ignoreCase))
            return i;
    }
    return -1;
}

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

short writeEntry(zip_t *archive, zip_uint64_t index, zip_uint64_t size, const fs::path &target,
                 bool overwrite)
{
    std::error_code ec;
    if (!overwrite && fs::exists(target, ec))
        return ZIPIT_EXISTS;
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        return ZIPIT_CANNOT_WRITE;

    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return ZIPIT_DAMAGED;

    fs::path part = target;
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
    const std::string name(entryName);
    if (!nameIsSafe(name))
        return ZIPIT_UNSAFE_NAME;

    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(archivePath, ZIP_RDONLY, &error));
    if (!archive)
        return ZIPIT_NOT_AN_ARCHIVE;

    const zip_int64_t index = locate(archive.get(), name, ignoreCase != 0);
    if (index < 0)
        return ZIPIT_NO_SUCH_ENTRY;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE))
        return ZIPIT_DAMAGED;
    if (stat.size > zip_uint64_t(ZIPIT_MAX_ENTRY_SIZE))
        return ZIPIT_TOO_LARGE;

    if (ignoreCase) {
        const char *stored = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_RAW);
        if (stored && std::strlen(stored) == name.size())
            std::memcpy(entryName, stored, name.size());
    }

    const std::string stored(entryName);
    if (!nameIsSafe(stored))
        return ZIPIT_UNSAFE_NAME;
    fs::path target(folder);
    if (junkPaths) {
        const std::size_t last = stored.find_last_of('/');
        target /= last == std::string::npos ? stored : stored.substr(last + 1);
    } else {
        target /= stored;
    }
    return writeEntry(archive.get(), zip_uint64_t(index), stat.size, target, overwrite != 0);
}
