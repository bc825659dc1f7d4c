#pragma once

#include <string>

namespace tamsel {

// The numbered errors the lookup tells apart.
namespace error {
inline constexpr int overflow = 6;
inline constexpr int badFileName = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int pastEndOfFile = 62;
inline constexpr int permissionDenied = 70;
inline constexpr int pathFileAccess = 75;
inline constexpr int pathNotFound = 76;
} // namespace error

// "Overflow", "File not found", ...
std::string errorDescription(int number);

// "Error" + number + CR LF + description
std::string genericErrorMessage(int number);

} // namespace tamsel
