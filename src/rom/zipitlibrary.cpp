/*
 * Binds two C functions of the zipit library at run time and wraps them in Qt types. The candidate
 * paths are fixed at construction, and load() turns them into two function pointers. extractFile()
 * and inflateEntry() call through those pointers without a check, so load() must have returned
 * true first. Both hand back the library's own result code, which describeResult() turns into
 * words.
 */
#include "zipitlibrary.h"

#include "files/programlibrary.h"
#include "zipit.h"

#include <QCoreApplication>

#include <vector>

namespace tamsel {

#ifndef TAMSEL_ZIPIT_INSTALL_DIR
// Must be a string literal, because QStringLiteral takes it at compile time. A build that defines
// the macro itself overrides this value.
#define TAMSEL_ZIPIT_INSTALL_DIR "../lib/tamsel"
#endif

QStringList ZipitLibrary::defaultCandidates()
{
    // Qt knows this folder only once a QCoreApplication exists, so a ZipitLibrary built with the
    // default candidates has to come after it.
    return candidatesFor(QCoreApplication::applicationDirPath());
}

QStringList ZipitLibrary::candidatesFor(const QString &programFolder)
{
    // The install rules put zipit at TAMSEL_ZIPIT_INSTALL_DIR, relative to the program's folder.
    return libraryCandidates(programFolder, QStringLiteral(TAMSEL_ZIPIT_INSTALL_DIR),
                             QStringLiteral("zipit"));
}

ZipitLibrary::ZipitLibrary(QStringList candidates) : m_candidates(std::move(candidates))
{
}

bool ZipitLibrary::load()
{
    // Set only after both functions were found, so it vouches for m_inflateEntry too. A failed
    // load leaves it null, and the next call tries again.
    if (m_extractFile)
        return true;
    // Filled by position: slot 0 belongs to "ExtractFile" and slot 1 to "InflateEntry", so the
    // names and the casts below must keep the same order.
    QFunctionPointer functions[2] = {};
    if (!loadLibrary(m_library, m_candidates, {"ExtractFile", "InflateEntry"}, functions,
                     QStringLiteral("zipit"), m_error))
        return false;
    m_extractFile = reinterpret_cast<ExtractFileFn>(functions[0]);
    m_inflateEntry = reinterpret_cast<InflateEntryFn>(functions[1]);
    return true;
}

int ZipitLibrary::extractFile(QByteArray &archivePath, QByteArray &entryName,
                              const QByteArray &folder, ExtractSwitches switches)
{
    // ExtractFile takes writable, zero-terminated text, so it gets copies. Each has room for the
    // name passed in and its terminator, and no more.
    std::vector<char> archive(archivePath.begin(), archivePath.end());
    archive.push_back('\0');
    std::vector<char> entry(entryName.begin(), entryName.end());
    entry.push_back('\0');
    const int result =
        m_extractFile(archive.data(), entry.data(), folder.constData(), short(switches.junkPaths),
                      short(switches.ignoreCase), short(switches.overwrite));
    // This constructor reads up to the first zero, so the terminator is dropped and a name that
    // was shortened comes back at its new length.
    archivePath = QByteArray(archive.data());
    entryName = QByteArray(entry.data());
    return result;
}

int ZipitLibrary::inflateEntry(const QByteArray &archivePath, const QByteArray &entryName,
                               char *buffer, long capacity, long &size,
                               const std::function<bool(std::string_view piece)> &onPiece)
{
    using Callback = std::function<bool(std::string_view)>;
    // Captures nothing, so that it converts to a plain C function pointer; the caller's function
    // travels through `context` instead.
    auto trampoline = [](void *context, const char *piece, long length) {
        // The senses are opposite: true from the callback means go on, which the library is told
        // as 0, and false becomes 1, to stop.
        return (*static_cast<const Callback *>(context))(
                   std::string_view(piece, std::size_t(length)))
                   ? 0
                   : 1;
    };
    // QByteArray's data is always zero-terminated.
    return m_inflateEntry(archivePath.constData(), entryName.constData(), buffer, capacity, &size,
                          onPiece ? +trampoline : nullptr,
                          const_cast<void *>(static_cast<const void *>(&onPiece)));
}

QString ZipitLibrary::describeResult(int result)
{
    struct Meaning {
        int result;
        const char *text;
    };
    // The texts follow a colon in longer messages, hence no capital or full stop. They are read as
    // Latin-1.
    static constexpr Meaning meanings[] = {
        {ZIPIT_OK, "no error"},
        {ZIPIT_BAD_ARGUMENT, "the request to extract was incomplete"},
        {ZIPIT_NOT_AN_ARCHIVE, "it is not a ZIP archive, or it is damaged or cut short"},
        {ZIPIT_NO_SUCH_ENTRY, "the archive has no entry of that name"},
        {ZIPIT_TOO_LARGE, "the entry is larger than 32 MiB, too large for a ROM image"},
        {ZIPIT_UNSAFE_NAME, "the entry's name would lead outside the extraction folder"},
        {ZIPIT_EXISTS, "a file of that name is already there"},
        {ZIPIT_CANNOT_WRITE, "the extracted file could not be written"},
        {ZIPIT_DAMAGED, "the entry is damaged or the archive is cut short"},
        {ZIPIT_NOT_A_FILE, "it is not a regular file"},
        {ZIPIT_STOPPED, "reading the entry was stopped"},
    };
    for (const Meaning &m : meanings) {
        if (m.result == result)
            return QString::fromLatin1(m.text);
    }
    // A code outside the table still reaches the user, as its number.
    return QStringLiteral("the zipit library failed with code %1").arg(result);
}

} // namespace tamsel
