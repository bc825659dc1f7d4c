#pragma once

#include <string>
#include <string_view>
#include <vector>

// The least work each command cannot avoid, in plain POSIX calls.
namespace floors {

// open, fstat, read to the end, close.
std::string readFile(const std::string &path);

// Where the lines are, by the program's rule (CR LF, lone LF, lone CR), without copying them.
std::vector<std::string_view> splitLines(std::string_view bytes);

// The bytes written to a new file beside `path`, synced as QSaveFile syncs, renamed over it.
void writeBesideAndRename(const std::string &path, std::string_view bytes);

// open without blocking, fstat (a regular file), blocking again, one pread of 16 bytes at
// 0xA0, close.
std::string readSixteenBytes(const std::string &path);

// The save and clock library names' compare at every 4-byte-aligned offset of the first
// 32 MiB, in a plain loop: the number of offsets where a name begins.
std::size_t countLibraryNames(std::string_view bytes);

} // namespace floors
