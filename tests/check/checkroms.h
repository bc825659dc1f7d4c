#pragma once

// ROM images for the folder check's tests: a header and library names at aligned offsets.

#include "fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace checkroms {

// An image of `size` bytes holding the space-separated names, each at its own aligned offset
// from `firstAt` on, 0x40 apart.
inline QByteArray image(const QByteArray &title, const QByteArray &code, const QByteArray &names,
                        int size = 4096, int firstAt = 0x200)
{
    QByteArray rom = fixtures::romImage(title, code, size);
    int at = firstAt;
    for (const QByteArray &name : names.split(' ')) {
        if (name.isEmpty())
            continue;
        rom.replace(at, name.size(), name);
        at += 0x40;
    }
    return rom;
}

// Writes `bytes` at `path`, making its folders.
inline QString put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    fixtures::writeFile(path, bytes);
    return path;
}

// An archive at `path` holding `rom` as its one deflated entry `entry`.
inline QString putZip(const QString &path, const QByteArray &rom,
                      const QByteArray &entry = "game.gba")
{
    QDir().mkpath(QFileInfo(path).path());
    if (!fixtures::writeZip(path, {{entry, rom, true}}))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace checkroms
