// The archives of fixtures.h: written by libzip, or laid out byte by byte.
#include "files/filepath.h"
#include "fixtures.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

namespace fixtures {

bool writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    int error = 0;
    zip_t *archive =
        // libzip takes UTF-8 names on Windows, the file-name bytes elsewhere.
        zip_open(tamsel::encodeFileName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const ZipEntry &entry : entries) {
        // libzip reads the data at zip_close, while `entries` is still alive.
        zip_source_t *source =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        // zip_file_add takes over the source only when it succeeds, so the failure branch below
        // still has to free it.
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
        // A failed zip_close leaves the archive open, so it must still be discarded to release it.
        zip_discard(archive);
        return false;
    }
    return true;
}

namespace {

void put16(QByteArray &out, quint32 value)
{
    out += char(value & 0xFF);
    out += char(value >> 8 & 0xFF);
}

// Low half first, so the bytes come out little-endian: 0x04034b50 is written as 50 4B 03 04, the
// "PK" signature of a local header.
void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

quint32 crcOf(const QByteArray &data)
{
    // The inner call with a null buffer returns zlib's starting value for the checksum.
    return quint32(::crc32(::crc32(0L, nullptr, 0),
                           reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

} // namespace

QByteArray storedZip(const QList<ZipEntry> &entries)
{
    QByteArray local, central;
    for (const ZipEntry &e : entries) {
        // Taken before this entry's header is appended, so it is where that header starts: 0 for
        // the first entry, then 30 + name + data further for each entry before.
        const quint32 offset = quint32(local.size());
        const quint32 crc = crcOf(e.data);
        // Both kinds of header share the fields from the needed version to the extra length. The
        // fixed part is 30 bytes in the local form and 46 in the central one, and the name follows
        // it.
        const auto header = [&](QByteArray &out, bool centralHeader) {
            put32(out, centralHeader ? 0x02014b50 : 0x04034b50);
            if (centralHeader)
                put16(out, 20); // made by
            put16(out, 20);     // needed
            put16(out, 0);      // flags
            put16(out, 0);      // stored
            put16(out, 0);      // time
            // Day 1 and month 1 shifted left by 5 give 0x21, 1 January 1980; a zero here would be
            // no valid date.
            put16(out, 0x21);   // date
            put32(out, crc);
            // Compressed and plain size are the same number because the data is stored.
            put32(out, quint32(e.data.size()));
            put32(out, quint32(e.data.size()));
            put16(out, quint32(e.name.size()));
            put16(out, 0); // extra
            if (centralHeader) {
                put16(out, 0); // comment
                put16(out, 0); // disk
                put16(out, 0); // internal attributes
                put32(out, 0); // external attributes
                put32(out, offset);
            }
            out += e.name;
        };
        header(local, false);
        local += e.data;
        header(central, true);
    }
    QByteArray zip = local + central;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    // Entries on this disk, then in total. put16 keeps the low 16 bits, so 65536 entries are
    // written as 0.
    put16(zip, quint32(entries.size()));
    put16(zip, quint32(entries.size()));
    put32(zip, quint32(central.size()));
    // The central directory starts right after the local part, so that part's size is its offset.
    put32(zip, quint32(local.size()));
    put16(zip, 0);
    return zip;
}

QByteArray entryData(const QList<ZipEntry> &entries, const QByteArray &name)
{
    // With duplicate names the first entry wins.
    for (const ZipEntry &entry : entries)
        if (entry.name == name)
            return entry.data;
    return {};
}

qsizetype firstEntryDataOffset(const QByteArray &archive)
{
    // Without the uchar cast a byte from 0x80 up could turn negative and spoil the sum. The
    // archive must hold at least the 30 header bytes.
    auto u16 = [&](int at) { return int(uchar(archive[at])) | int(uchar(archive[at + 1])) << 8; };
    return 30 + u16(26) + u16(28);
}

} // namespace fixtures
