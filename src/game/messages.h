#pragma once

#include <QString>

#include <string_view>

namespace tamsel::message {

// The program's own message texts, shown exactly as they stand.
inline constexpr std::string_view chooseLocation =
    "Click setup to choose the location of VBA-over.ini from File:Setup";
inline constexpr std::string_view settingsFileMissing =
    "VBA-over.ini has been moved, deleted, or renamed. Please click setup.";
inline constexpr std::string_view openGameFirst = "Please goto File:Open to select a game";

// A message text as the message box takes it.
inline QString text(std::string_view message)
{
    return QString::fromUtf8(message.data(), qsizetype(message.size()));
}

} // namespace tamsel::message
