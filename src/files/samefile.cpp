#include "samefile.h"

#include "errors.h"
#include "filepath.h"
#include "readbuffer.h"
#include "regularfile.h"

#include <cstring>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace tamsel {

namespace {

#ifdef Q_OS_WIN
// Windows' stat gives no file number and a device that differs between a path (the drive) and
// a descriptor, and its times are whole seconds: the identity comes from the file's handle on
// both sides, as the volume, the file index, the size and the last write time (100 ns units).
std::optional<FileIdentity> identityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    const std::uint64_t index = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    const std::int64_t size =
        std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    const std::int64_t written =
        std::int64_t((std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32)
                     | info.ftLastWriteTime.dwLowDateTime);
    return FileIdentity{info.dwVolumeSerialNumber, index, size, written / 10000000,
                        (written % 10000000) * 100};
}

std::optional<FileIdentity> identityOfDescriptor(int fd)
{
    return identityOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}
#else
FileIdentity identityFrom(const struct stat &st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec)};
}

std::optional<FileIdentity> identityOfDescriptor(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return identityFrom(st);
}
#endif

} // namespace

std::optional<FileIdentity> identityOf(const FilePath &path)
{
#ifdef Q_OS_WIN
    // Opened for its attributes only, sharing everything, so a holder of the file is not
    // disturbed; a folder needs the backup flag to open at all.
    const HANDLE handle =
        ::CreateFileW(wideFileName(path.text()).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileIdentity> identity = identityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
#else
    struct stat st;
    if (::stat(path.bytes().constData(), &st) != 0)
        return std::nullopt;
    return identityFrom(st);
#endif
}

Comparison compareWith(const FilePath &path, const std::string *bytes)
{
    RegularFile file(path);
    if (!file.isOpen()) {
        if (file.failure()->number == error::fileNotFound)
            return {!bytes, std::nullopt, std::nullopt};
        return {false, std::nullopt, file.failure()};
    }
    const std::optional<FileIdentity> before = identityOfDescriptor(file.descriptor());
    if (!bytes || !before || before->size != qint64(bytes->size()))
        return {false, before, std::nullopt};
    const ReadBuffer piece(filePieceSize);
    std::size_t at = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), qint64(piece.size()));
        if (n < 0)
            return {false, before, file.failure()};
        if (n == 0)
            break;
        if (at + std::size_t(n) > bytes->size()
            || std::memcmp(piece.data(), bytes->data() + at, std::size_t(n)) != 0)
            return {false, before, std::nullopt};
        at += std::size_t(n);
        if (n < qint64(piece.size()))
            break; // read() gives fewer bytes than asked only at the end
    }
    // Written meanwhile: what was read may be half of one state and half of another.
    const bool steady = identityOfDescriptor(file.descriptor()) == before;
    return {at == bytes->size() && steady, before, std::nullopt};
}

} // namespace tamsel
