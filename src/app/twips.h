#pragma once

#include <QRect>

class QWidget;

namespace tamsel {

// Positions and sizes in twips, 1440 to the inch, turned into pixels at the screen's
// logical DPI and back.
class Twips {
public:
    explicit Twips(double logicalDpi);
    static Twips forWidget(const QWidget *widget);

    int toPixels(double twips) const;
    double fromPixels(int pixels) const;
    QRect rect(int left, int top, int width, int height) const;

private:
    double m_dpi;
};

} // namespace tamsel
