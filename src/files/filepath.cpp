/*
 * Converts file names between text and the bytes the system opens them by. A path made from text
 * encodes its bytes on demand. Given bytes are carried along by withSuffix() and, outside Windows,
 * by besideIt(), since decoding and encoding again may not give the same bytes.
 */
#include "filepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace tamsel {

QByteArray encodeFileName(const QString &text)
{
#ifdef _WIN32
    return text.toUtf8();
#else
    return QFile::encodeName(text);
#endif
}

QString decodeFileName(const QByteArray &bytes)
{
#ifdef _WIN32
    return QString::fromUtf8(bytes);
#else
    return QFile::decodeName(bytes);
#endif
}

QString homeFolder()
{
#ifdef _WIN32
    const QString profile = qEnvironmentVariable("USERPROFILE");
    if (!profile.isEmpty() && QFileInfo(profile).isDir())
        return QDir::fromNativeSeparators(profile);
#endif
    return QDir::homePath();
}

#ifdef _WIN32
std::wstring wideFileName(const char *utf8)
{
    return QString::fromUtf8(utf8).toStdWString();
}

std::wstring wideFileName(const QString &text)
{
    return text.toStdWString();
}
#endif

FilePath FilePath::ofBytes(const QByteArray &bytes)
{
    return FilePath(bytes, decodeFileName(bytes));
}

QByteArray FilePath::bytes() const
{
    return m_bytesGiven ? m_bytes : encodeFileName(m_text);
}

FilePath FilePath::withSuffix(const QString &suffix) const
{
    // A path held as text stays one, so givenBytes() stays null for the result.
    if (!m_bytesGiven)
        return FilePath(m_text + suffix);
    return FilePath(m_bytes + encodeFileName(suffix), m_text + suffix);
}

FilePath FilePath::besideIt(const QString &name) const
{
    const QString text = QFileInfo(m_text).dir().filePath(name);
#ifndef _WIN32
    if (m_bytesGiven) {
        // The folder's bytes are copied up to and including the last slash, not encoded again from
        // the text: "/roms/a.gba" and "b.sav" give "/roms/b.sav".
        const qsizetype slash = m_bytes.lastIndexOf('/');
        return FilePath(slash < 0 ? encodeFileName(text)
                                  : m_bytes.left(slash + 1) + encodeFileName(name),
                        text);
    }
#endif
    return FilePath(text);
}

FilePath localFilePath(const QUrl &url)
{
#ifdef _WIN32
    // Every name there is text; the bytes are its UTF-8.
    return FilePath(url.toLocalFile());
#else
    // toLocalFile() keeps the host, as "//host/path"; path() alone would lose it.
    if (!url.host().isEmpty())
        return FilePath(url.toLocalFile());
    // Fully encoded, the path is ASCII, so toLatin1() loses nothing, and "%FF" becomes the single
    // byte 0xFF.
    return FilePath::ofBytes(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
#endif
}

} // namespace tamsel
