#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdio>

namespace tamsel {

// What the command line prints, on standard output or standard error.
namespace console {

// A program built for the window system on Windows has no console of its own: when it was
// started from one and its output goes nowhere else, it prints to that one. Elsewhere nothing.
void attachToParent();

// Writes UTF-8 text. A Windows console is given the text itself, so that every name shows as
// it is; a pipe or a file, here or there, gets the UTF-8 bytes. False when the write failed.
bool write(std::FILE *stream, QByteArrayView utf8);
bool writeLine(std::FILE *stream, const QString &line);

} // namespace console

} // namespace tamsel
