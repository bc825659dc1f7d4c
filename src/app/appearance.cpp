#include "appearance.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStringList>
#include <QStyleOption>

// XPM pictures are read without the image format plugins, which keeps start-up short.
#include "tamsel-16.xpm"
#include "tamsel-32.xpm"

namespace tamsel {

namespace {

// A standard icon of the base style, made only when it is first drawn. The menu bar asks for
// its overflow button's icon at once, and making it loads every image format plugin.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle *style, QStyle::StandardPixmap which)
        : m_style(const_cast<QStyle *>(style)), m_which(which)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new DeferredStandardIcon(m_style, m_which); }

private:
    const QIcon &icon()
    {
        if (!m_made && m_style) {
            m_icon = m_style->standardIcon(m_which);
            m_made = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_made = false;
};

class ProgramStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing)
            return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Fusion draws a frame from a picture, and its first use loads every image format plugin;
    // the same rounded frame is drawn here directly.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Below the title, as Fusion places it.
        const int topMargin = qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                   option->fontMetrics.height())
                              + 3;
        const QRect frame = option->rect.adjusted(0, topMargin, 0, 0);
        const QRectF outline = QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor line = option->palette.window().color().darker(125);
        const QColor fill(0, 0, 0, 10);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(line);
        painter->setBrush(fill);
        // Only the rows of the rounded corners need the curve; between them each row is the
        // stroke's two pixels and the fill, drawn as rectangles. The corners come from a short
        // frame of the same width, whose first and last rows are the tall one's.
        constexpr int cornerRows = 4;
        constexpr qreal shortHeight = 2 * cornerRows - 1;
        if (frame.height() <= 2 * cornerRows + 1) {
            painter->drawRoundedRect(outline, 2, 2);
        } else {
            auto corners = [&](int top, const QRectF &shortFrame) {
                painter->save();
                painter->setClipRect(QRect(frame.left(), top, frame.width(), cornerRows),
                                     Qt::IntersectClip);
                painter->drawRoundedRect(shortFrame, 2, 2);
                painter->restore();
            };
            corners(frame.top(),
                    QRectF(outline.left(), outline.top(), outline.width(), shortHeight));
            corners(frame.bottom() - cornerRows + 1,
                    QRectF(outline.left(), outline.bottom() - shortHeight, outline.width(),
                           shortHeight));
            // Qt blends a fill of more than about a hundred rows on worker threads, which the
            // first such fill starts. Drawn in pieces of fewer rows, the frame stays on this
            // thread and no threads are started.
            constexpr int piece = 64;
            const int last = frame.bottom() - cornerRows;
            for (int top = frame.top() + cornerRows; top <= last; top += piece) {
                const int rows = qMin(piece, last - top + 1);
                painter->fillRect(QRect(frame.left() + 1, top, frame.width() - 2, rows), fill);
                painter->fillRect(QRect(frame.left(), top, 1, rows), line);
                painter->fillRect(QRect(frame.right(), top, 1, rows), line);
            }
        }
        painter->restore();
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton
            || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStandardIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

QFont windowFont()
{
    QFont font;
#ifdef Q_OS_WIN
    // Arial Narrow comes only with Office there; these come with every Windows. Drawn a little
    // narrower, as a narrow face is elsewhere, so that each caption fits the box the control
    // table gives it.
    font.setFamilies(QStringList{QStringLiteral("Tahoma"), QStringLiteral("Segoe UI")});
    font.setStretch(88);
#else
    font.setFamilies(
        QStringList{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                    QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")});
    // Unhinted: each caption takes the width its face was drawn with, whatever hinting the
    // desktop asks for, and so fits the box the control table gives it the same way everywhere.
    // It also spares the hinting of every glyph the first paint draws (about a fifth of the
    // window's start-up work beyond a bare window's).
    font.setHintingPreference(QFont::PreferNoHinting);
#endif
    font.setPointSizeF(7.5);
    return font;
}

void useProgramStyle()
{
    if (!dynamic_cast<ProgramStyle *>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle);
}

QIcon windowIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap(tamsel_16));
    icon.addPixmap(QPixmap(tamsel_32));
    return icon;
}

} // namespace tamsel
