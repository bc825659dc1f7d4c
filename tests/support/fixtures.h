#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace fixtures {

// The emulator's own settings file, as distributed.
QString sharedSettingsFile();

// A ROM image of `size` bytes (at least 176) with the given title and code in its header.
QByteArray romImage(const QByteArray &title12, const QByteArray &code4, int size = 512);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace fixtures
