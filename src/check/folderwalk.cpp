#include "folderwalk.h"

#include "files/fileendings.h"

#include <algorithm>
#include <set>
#include <utility>

#ifdef _WIN32
#include "files/failure.h"

#include <QString>

#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tamsel {

namespace {

// The row of a link to a folder that is not followed.
std::string folderLinkOut(const std::string &target)
{
    return "it is a symbolic link to " + target
           + ", a folder outside the folder checked: not followed, so no ROM in it is checked";
}

} // namespace

#ifdef _WIN32
namespace {

// Windows has no file number that a plain listing gives (MinGW's st_ino is 0), so a file is
// known by its full path with every link and junction resolved, in one letter case. Only a
// reparse point needs resolving: any other entry lies where its resolved folder says.
using FileKey = std::wstring;

std::wstring wide(const std::string &utf8)
{
    return QString::fromStdString(utf8).toStdWString();
}

std::string utf8(const std::wstring &text)
{
    return QString::fromStdWString(text).toStdString();
}

std::string windowsReason(DWORD code)
{
    return reason::ofWindowsError(code).toStdString();
}

FileKey keyOf(std::wstring path)
{
    if (!path.empty())
        ::CharUpperBuffW(path.data(), DWORD(path.size()));
    return path;
}

// What a path leads to, every link and junction resolved; empty when it cannot be had (a
// dangling link).
std::wstring finalPath(const std::wstring &path)
{
    const HANDLE handle =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::wstring result(MAX_PATH, L'\0');
    DWORD size = ::GetFinalPathNameByHandleW(handle, result.data(), DWORD(result.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size >= result.size()) {
        result.resize(size);
        size = ::GetFinalPathNameByHandleW(handle, result.data(), DWORD(result.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(handle);
    if (size == 0 || size >= result.size())
        return {};
    result.resize(size);
    if (result.rfind(L"\\\\?\\UNC\\", 0) == 0)
        result = L"\\" + result.substr(7);
    else if (result.rfind(L"\\\\?\\", 0) == 0)
        result = result.substr(4);
    while (result.size() > 3 && result.back() == L'\\')
        result.pop_back();
    return result;
}

std::string joined(const std::string &folder, const std::string &name)
{
    return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

std::wstring joined(const std::wstring &folder, const std::wstring &name)
{
    return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

struct Entry {
    std::string name; // UTF-8
    DWORD attributes;
};

class Walker {
public:
    explicit Walker(std::wstring root) : m_root(keyOf(std::move(root))) { m_seen.insert(m_root); }

    // `folder` as it is shown; `resolved` the same folder with every link resolved.
    void walk(const std::string &folder, const std::wstring &resolved, FolderWalk &out)
    {
        std::vector<Entry> entries;
        if (!listFolder(folder, entries, out))
            return;
        for (const Entry &entry : entries) {
            const std::string path = joined(folder, entry.name);
            std::wstring target = joined(resolved, wide(entry.name));
            if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                target = finalPath(wide(path));
                if (!inside(keyOf(target))) {
                    // Not followed; but a ROM's name still gets a row that says why, and so
                    // does a folder, whose games go unchecked.
                    if (hasRomEnding(entry.name))
                        out.files.push_back(
                            {path, target.empty() ? "it is a symbolic link that leads to no file"
                                                  : "it is a symbolic link to " + utf8(target)
                                                        + ", outside the folder checked, and "
                                                          "is not followed there"});
                    else if (!target.empty() && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY))
                        out.files.push_back({path, folderLinkOut(utf8(target))});
                    continue;
                }
            }
            const bool isFolder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (isFolder) {
                if (m_seen.insert(keyOf(target)).second)
                    walk(path, target, out);
            } else if (hasRomEnding(entry.name) && m_seen.insert(keyOf(target)).second) {
                out.files.push_back({path, {}});
            }
        }
    }

private:
    bool inside(const FileKey &target) const
    {
        if (target.empty())
            return false;
        const std::wstring prefix = m_root.back() == L'\\' ? m_root : m_root + L"\\";
        return target == m_root || target.rfind(prefix, 0) == 0;
    }

    static bool listFolder(const std::string &folder, std::vector<Entry> &entries, FolderWalk &out)
    {
        WIN32_FIND_DATAW data;
        const HANDLE find =
            ::FindFirstFileExW(joined(wide(folder), L"*").c_str(), FindExInfoBasic, &data,
                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_FILE_NOT_FOUND)
                return true; // the root of an empty drive
            out.files.push_back({folder, windowsReason(code), true});
            return false;
        }
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L"..")
                entries.push_back({utf8(name), data.dwFileAttributes});
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &a, const Entry &b) { return a.name < b.name; });
        return true;
    }

    FileKey m_root;
    std::set<FileKey> m_seen;
};

} // namespace

FolderWalk walkFolder(const std::string &folder)
{
    FolderWalk out;
    std::string start = folder;
    std::replace(start.begin(), start.end(), '/', '\\');
    // "C:\" stays whole: "C:" alone is the drive's current folder.
    while (start.size() > 1 && start.back() == '\\' && !(start.size() == 3 && start[1] == ':'))
        start.pop_back();
    const DWORD attributes = ::GetFileAttributesW(wide(start).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        out.failure = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                          ? "it does not exist"
                          : windowsReason(code);
        return out;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        out.failure = "it is not a folder";
        return out;
    }
    const std::wstring root = finalPath(wide(start));
    if (root.empty()) {
        out.failure = windowsReason(::GetLastError());
        return out;
    }
    Walker walker(root);
    walker.walk(start, root, out);
    return out;
}

} // namespace tamsel
#else
namespace {

using FileKey = std::pair<dev_t, ino_t>;

// The canonical path, every link resolved; empty when it cannot be had (a dangling link).
std::string canonical(const std::string &path)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

class Walker {
public:
    Walker(std::string root, const struct stat &rootInfo) : m_root(std::move(root))
    {
        m_seen.insert({rootInfo.st_dev, rootInfo.st_ino});
    }

    void walk(const std::string &folder, FolderWalk &out)
    {
        std::vector<std::string> names;
        if (!listFolder(folder, names, out))
            return;
        for (const std::string &name : names) {
            const std::string path = folder == "/" ? "/" + name : folder + "/" + name;
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0) {
                // Gone since the listing; but a path too long to look at is still a ROM.
                if (errno != ENOENT && hasRomEnding(name))
                    out.files.push_back({path, std::strerror(errno)});
                continue;
            }
            if (S_ISLNK(info.st_mode)) {
                const std::string target = canonical(path);
                const bool leads = !target.empty() && ::stat(path.c_str(), &info) == 0;
                if (!leads || !inside(target)) {
                    // Not followed; but a ROM's name still gets a row that says why, and so
                    // does a folder, whose games go unchecked.
                    if (hasRomEnding(name))
                        out.files.push_back(
                            {path, target.empty() ? "it is a symbolic link that leads to no file"
                                                  : "it is a symbolic link to " + target
                                                        + ", outside the folder checked, and "
                                                          "is not followed there"});
                    else if (leads && S_ISDIR(info.st_mode))
                        out.files.push_back({path, folderLinkOut(target)});
                    continue;
                }
            }
            if (S_ISDIR(info.st_mode)) {
                if (m_seen.insert({info.st_dev, info.st_ino}).second)
                    walk(path, out);
            } else if (hasRomEnding(name) && m_seen.insert({info.st_dev, info.st_ino}).second) {
                out.files.push_back({path, {}});
            }
        }
    }

private:
    bool inside(const std::string &target) const
    {
        if (target.empty())
            return false;
        if (m_root == "/")
            return true;
        return target == m_root
               || (target.size() > m_root.size() && target.compare(0, m_root.size(), m_root) == 0
                   && target[m_root.size()] == '/');
    }

    static bool listFolder(const std::string &folder, std::vector<std::string> &names,
                           FolderWalk &out)
    {
        DIR *dir = ::opendir(folder.c_str());
        if (!dir) {
            out.files.push_back({folder, std::strerror(errno), true});
            return false;
        }
        while (const dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        return true;
    }

    std::string m_root;
    std::set<FileKey> m_seen;
};

} // namespace

FolderWalk walkFolder(const std::string &folder)
{
    FolderWalk out;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        out.failure = errno == ENOENT ? "it does not exist" : std::strerror(errno);
        return out;
    }
    if (!S_ISDIR(info.st_mode)) {
        out.failure = "it is not a folder";
        return out;
    }
    std::string start = folder;
    while (start.size() > 1 && start.back() == '/')
        start.pop_back();
    Walker walker(canonical(start), info);
    walker.walk(start, out);
    return out;
}

} // namespace tamsel
#endif
