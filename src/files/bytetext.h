#pragma once

#include <QByteArrayView>
#include <QString>

namespace tamsel {

// Bytes from a file as Latin-1 text, one character per byte, so that the text turns back into
// the same bytes.
QString bytesAsText(QByteArrayView bytes);

} // namespace tamsel
