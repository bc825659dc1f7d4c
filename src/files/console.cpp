/*
 * Prints UTF-8 text to a standard stream and, on Windows, can first connect the program to the
 * console it was started from. write picks its way at each call: a console gets UTF-16 through the
 * Windows API, anything else the bytes through the C stream. attachToParent has to run before the
 * first output that should show in that console.
 */
#include "console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace tamsel::console {

#ifdef _WIN32
namespace {

bool isConsole(std::FILE *stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// Whether the stream already leads somewhere (a pipe, a file, a console).
bool leadsSomewhere(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE
           && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void attachToParent()
{
    const bool out = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool err = leadsSomewhere(STD_ERROR_HANDLE);
    if ((out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Only a stream that led nowhere is reopened, so one sent to a file or pipe keeps its target.
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
}

bool write(std::FILE *stream, QByteArrayView utf8)
{
    if (isConsole(stream)) {
        // WriteConsoleW goes past the C buffer, so text still waiting there must go out first to
        // keep the order.
        std::fflush(stream);
        const QString text = QString::fromUtf8(utf8);
        const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
        const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
        qsizetype left = text.size();
        while (left > 0) {
            DWORD written = 0;
            // 20000 UTF-16 units go out as 8192, 8192 and 3616, if each call takes its whole
            // piece.
            const DWORD piece = DWORD(qMin<qsizetype>(left, 8192));
            if (!::WriteConsoleW(handle, wide, piece, &written, nullptr) || written == 0)
                return false;
            wide += written;
            left -= qsizetype(written);
        }
        return true;
    }
    // fwrite may only fill the buffer; the flush brings a failed write to light here.
    return std::fwrite(utf8.data(), 1, std::size_t(utf8.size()), stream) == std::size_t(utf8.size())
           && std::fflush(stream) == 0;
}
#else
void attachToParent()
{
}

bool write(std::FILE *stream, QByteArrayView utf8)
{
    return std::fwrite(utf8.data(), 1, std::size_t(utf8.size()), stream) == std::size_t(utf8.size())
           && std::fflush(stream) == 0;
}
#endif

bool writeLine(std::FILE *stream, const QString &line)
{
    return write(stream, QString(line + QLatin1Char('\n')).toUtf8());
}

} // namespace tamsel::console
