#pragma once

#include <QByteArrayView>
#include <QString>

namespace tamsel {

// Bytes from a file as text, one character a byte (Latin-1), so that the text turns back into
// the same bytes.
QString bytesAsText(QByteArrayView bytes);

} // namespace tamsel
