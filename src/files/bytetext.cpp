/*
 * Widens each byte to one character: 0xE9 becomes U+00E9.
 */
#include "bytetext.h"

namespace tamsel {

QString bytesAsText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace tamsel
