#include "appearance.h"

namespace tamsel {

QFont windowFont()
{
    QFont font;
    font.setFamilies(
        QStringList{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                    QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")});
    font.setPointSizeF(7.5);
    return font;
}

QString windowStyleSheet()
{
    const QFont font = windowFont();
    return QStringLiteral("* { font-family: \"%1\"; font-size: %2pt; }\n"
                          "QRadioButton, QCheckBox { spacing: 2px; }")
        .arg(font.family())
        .arg(font.pointSizeF());
}

} // namespace tamsel
