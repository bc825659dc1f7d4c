#pragma once

#include <string>
#include <vector>

namespace tamsel {

// A .gba or .zip file found below the folder, a folder below it that could not be listed, or a
// link to a folder outside it, which is not followed.
struct FoundFile {
    std::string path;    // the folder as given, joined with the names that lead here
    std::string problem; // why it cannot be read, listed or followed; empty for a ROM file
    bool folder = false; // a folder that could not be listed
};

struct FolderWalk {
    std::vector<FoundFile> files; // in walk order: each folder's names sorted, byte by byte
    std::string failure;          // why the folder itself cannot be walked; empty when it can
};

// Every file whose name ends in ".gba" or ".zip" (letter case aside) below `folder`, at any
// depth. A symbolic link is followed only when its target lies inside the folder; a file or a
// folder reached along several ways is taken once, the first time. A name ending in ".gba"
// that is not a regular file (a pipe, a device) is listed too, so that its row says what it is,
// and so is a ROM's name that is a link out of the folder or to nothing, or whose path is too
// long to open: every ROM the folder names gets a row. A link to a folder outside gets one
// too, since the ROMs in it are not checked.
// Paths are in the system's file-name encoding (UTF-8 on Windows), joined with the native
// separator. Files are told apart by their device and inode, or on Windows by their full path
// with links and junctions resolved.
FolderWalk walkFolder(const std::string &folder);

} // namespace tamsel
