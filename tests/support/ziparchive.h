#pragma once

// Archives made in the tests with libzip; tests that include this link libzip themselves.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

namespace fixtures {

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool deflate = true; // otherwise stored
};

// A ZIP archive at `path` holding `entries` in this order; false when libzip fails.
inline bool writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const ZipEntry &entry : entries) {
        // libzip reads the data at zip_close, while `entries` is still alive.
        zip_source_t *source =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.constData(), source, 0) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index),
                                     entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0)
            != 0) {
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

// The data of the entry named `name`; empty when there is none.
inline QByteArray entryData(const QList<ZipEntry> &entries, const QByteArray &name)
{
    for (const ZipEntry &entry : entries)
        if (entry.name == name)
            return entry.data;
    return {};
}

// Where the first entry's data starts: after the 30-byte local header, its name and extra field.
inline qsizetype firstEntryDataOffset(const QByteArray &archive)
{
    auto u16 = [&](int at) { return int(uchar(archive[at])) | int(uchar(archive[at + 1])) << 8; };
    return 30 + u16(26) + u16(28);
}

} // namespace fixtures
