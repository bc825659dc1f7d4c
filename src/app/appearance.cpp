#include "appearance.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QProxyStyle>
#include <QStringList>

// XPM pictures are read without the image format plugins, which keeps start-up short.
#include "tamsel-16.xpm"
#include "tamsel-32.xpm"

namespace tamsel {

namespace {

class CompactButtonStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing)
            return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QFont windowFont()
{
    QFont font;
    font.setFamilies(
        QStringList{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                    QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")});
    font.setPointSizeF(7.5);
    return font;
}

QStyle *compactButtonStyle()
{
    static QStyle *style = [] {
        auto *compact = new CompactButtonStyle;
        compact->setParent(QCoreApplication::instance());
        return compact;
    }();
    return style;
}

QIcon windowIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap(tamsel_16));
    icon.addPixmap(QPixmap(tamsel_32));
    return icon;
}

} // namespace tamsel
