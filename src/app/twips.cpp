/*
 * Converts between twips and pixels with one DPI value, fixed when the object is made.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tamsel {

// A zero or negative DPI becomes 96, so fromPixels never divides by zero.
Twips::Twips(double logicalDpi) : m_dpi(logicalDpi > 0 ? logicalDpi : 96.0)
{
}

Twips Twips::forWidget(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return Twips(screen ? screen->logicalDotsPerInch() : 96.0);
}

int Twips::toPixels(double twips) const
{
    // At 96 DPI, 100 twips are 6.67 pixels and round to 7.
    return int(std::lround(twips * m_dpi / 1440.0));
}

double Twips::fromPixels(int pixels) const
{
    return pixels * 1440.0 / m_dpi;
}

QRect Twips::rect(int left, int top, int width, int height) const
{
    // Each number is rounded on its own: at 96 DPI, left 7 and width 7 both give 0, though 14
    // twips give 1.
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace tamsel
