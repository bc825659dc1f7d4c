#include "filepath.h"

#include <QFile>

namespace tamsel {

FilePath FilePath::ofBytes(const QByteArray &bytes)
{
    return FilePath(bytes, QFile::decodeName(bytes));
}

QByteArray FilePath::bytes() const
{
    return m_bytesGiven ? m_bytes : QFile::encodeName(m_text);
}

} // namespace tamsel
