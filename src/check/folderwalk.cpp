#include "folderwalk.h"

#include "files/fileendings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace tamsel {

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
                if (target.empty() || !inside(target) || ::stat(path.c_str(), &info) != 0) {
                    if (hasRomEnding(name))
                        out.files.push_back(
                            {path, target.empty() ? "it is a symbolic link that leads to no file"
                                                  : "it is a symbolic link to " + target
                                                        + ", outside the folder checked, and "
                                                          "is not followed there"});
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
