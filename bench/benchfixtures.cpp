/*
 * Builds the benchmarks' input: settings text and ROM images that come out byte for byte the same
 * for the same parameters, and the files and archives that hold such bytes. The two makers return
 * their bytes in memory and the two writers put given bytes on the disk, so a caller can keep the
 * bytes and later compare a file with them. A layout that does not fit or a failed write ends the
 * process through die(), so callers have no error to handle.
 */
#include "benchfixtures.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace benchfixtures {

namespace {

[[noreturn]] void die(const std::string &what)
{
    std::fprintf(stderr, "fixture: %s\n", what.c_str());
    std::exit(1);
}

// Writes the index in base 26, lowest digit first, after the B: 27 gives BBBA and 3999 gives BVXF.
// Codes start to repeat at 26 * 26 * 26 = 17576.
std::string codeFor(int index)
{
    std::string code = "B";
    for (int i = 0, n = index; i < 3; ++i, n /= 26)
        code += char('A' + n % 26);
    return code;
}

} // namespace

SettingsFile makeSettingsFile(int lineCount, int sectionCount)
{
    // Each section: a blank line, three or four comment lines, the header, three settings.
    const int fixed = sectionCount * 8;
    // 32767 lines in 4000 sections leave 767 beyond the fixed 32000, so the first 767 sections get
    // a fourth comment line.
    const int extraComments = lineCount - fixed;
    if (extraComments < 0 || extraComments > sectionCount)
        die("cannot lay out the settings file");

    SettingsFile file;
    auto line = [&](std::string_view text) {
        file.bytes += text;
        file.bytes += "\r\n";
        ++file.lineCount;
    };
    for (int i = 0; i < sectionCount; ++i) {
        const std::string code = codeFor(i);
        line("");
        line("# Benchmark Game " + std::to_string(i) + " (Europe)(En,Fr,De,Es,It)");
        line("# -------------------");
        line("# saved with the settings below");
        if (i < extraComments)
            line("# another comment line between the sections");
        line("[" + code + "]");
        file.codes.push_back(code);
        // line() has already counted the header, which makes this its 1-based number: 6 for a
        // first section with the extra comment.
        file.headerLines.push_back(file.lineCount);
        line(i % 3 == 0 ? "RTCenabled=1" : "RTCenabled=0");
        line(i % 2 == 0 ? "flashSize=65536" : "flashsize=131072");
        line("savetype=" + std::to_string(i % 5));
    }
    if (file.lineCount != lineCount)
        die("the settings file came out with the wrong number of lines");
    return file;
}

// The title may have at most 12 bytes, as 12 - title.size() is unsigned; the code needs four to
// fill its field.
std::string makeRomImage(std::size_t size, std::string_view title, std::string_view code)
{
    std::string rom(size, '\0');
    auto put = [&](std::size_t offset, std::string_view bytes) {
        rom.replace(offset, bytes.size(), bytes);
    };
    put(0x00, std::string_view("\x2e\x00\x00\xea", 4)); // b 0x080000C0, the entry branch
    put(0xA0, std::string(title).append(12 - title.size(), '\0'));
    put(0xAC, code);
    put(0xB0, "01");
    rom[0xB2] = char(0x96);
    int sum = 0;
    // The sum covers the fields put above, so it comes after them. A sum of 0x300 gives 0xE7,
    // since 0x319 + 0xE7 ends in a zero byte.
    for (std::size_t i = 0xA0; i <= 0xBC; ++i)
        sum += static_cast<unsigned char>(rom[i]);
    rom[0xBD] = char((-(sum + 0x19)) & 0xFF);

    // Code-like data: sixteen byte values, runs of zeros now and then.
    static const unsigned char alphabet[16] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40,
                                               0x80, 0xE0, 0xE5, 0x1A, 0x9F, 0x47, 0xFF, 0x30};
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0xC0; i < size;) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // About one step in 64 skips 0 to 127 bytes; a skip past the end just ends the loop.
        if ((state & 0x3F) == 0) {
            i += (state >> 8) & 0x7F; // zeros are already there
            continue;
        }
        for (int k = 0; k < 8 && i < size; ++k, ++i)
            rom[i] = char(alphabet[(state >> (8 + 4 * k)) & 0x0F]);
    }
    return rom;
}

void writeZip(const std::string &zipPath, const std::string &entryName, const std::string &bytes)
{
    int error = 0;
    zip_t *archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        die("cannot create " + zipPath);
    // With 0 as the last argument the buffer stays the caller's, and libzip reads it during
    // zip_close, so `bytes` must live until then.
    zip_source_t *source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(archive, entryName.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
    if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0
        || zip_close(archive) != 0)
        die("cannot write " + zipPath + ": " + zip_strerror(archive));
}

void writeFile(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        die("cannot write " + path);
}

} // namespace benchfixtures
