#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

#ifdef _WIN32
#include <string>
#endif

namespace tamsel {

// The bytes a path is opened by, and back. Elsewhere the file-name encoding (QFile's); on
// Windows UTF-8, since every file is opened there by its wide name and a byte path must hold
// any name, not only those of the ANSI code page.
QByteArray encodeFileName(const QString &text);
QString decodeFileName(const QByteArray &bytes);
// The user's home folder: on Windows USERPROFILE when it names a folder, because Qt asks the
// logon token first and nothing can point that elsewhere, as the tests must; elsewhere
// QDir::homePath().
QString homeFolder();

#ifdef _WIN32
// The wide name Windows opens a UTF-8 path by.
std::wstring wideFileName(const char *utf8);
std::wstring wideFileName(const QString &text);
#endif

// A file's path in both its forms: the bytes the system opens it by, and the text a message
// names it by. A path given as text has the text's bytes in the file-name encoding; a path
// found on disk or stored in an archive has bytes of its own, which need not be valid in that
// encoding, and text only for messages.
class FilePath {
public:
    // A path as the program was given it; a QString is taken wherever a FilePath is.
    FilePath(const QString &text) : m_text(text) {}
    // A path by its bytes, and the text that names it.
    FilePath(const QByteArray &bytes, const QString &text)
        : m_text(text), m_bytes(bytes), m_bytesGiven(true)
    {
    }
    // A path by its bytes, named in messages as the file-name encoding reads them.
    static FilePath ofBytes(const QByteArray &bytes);

    const QString &text() const { return m_text; }
    // The bytes the system opens it by.
    QByteArray bytes() const;
    bool isEmpty() const { return m_bytesGiven ? m_bytes.isEmpty() : m_text.isEmpty(); }
    // The same path when the system opens both by the same bytes.
    bool operator==(const FilePath &other) const { return bytes() == other.bytes(); }
    // The bytes when they were given rather than encoded from the text; null otherwise, so
    // that a reader can encode a short text where it likes.
    const QByteArray *givenBytes() const { return m_bytesGiven ? &m_bytes : nullptr; }

    // The path with `suffix` added to its name, by its bytes too (".before-apply").
    FilePath withSuffix(const QString &suffix) const;
    // The file `name` in the same folder.
    FilePath besideIt(const QString &name) const;

private:
    QString m_text;
    QByteArray m_bytes;
    bool m_bytesGiven = false;
};

// A local file's URL (a file dialog's choice, a drop) as a path by the bytes it names, which
// its percent-encoding keeps even where they are not valid in the file-name encoding and a
// QString would replace them.
FilePath localFilePath(const QUrl &url);

} // namespace tamsel
