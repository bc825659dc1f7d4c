// The program's look as the window draws it: the frames of its groups come out whole, and the
// first paint of the main window keeps to the thread that paints.
#include "appearance.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QtTest>

namespace {

// The threads of this process; -1 where the system does not list them.
int threadCount()
{
#ifdef Q_OS_LINUX
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
#else
    return -1;
#endif
}

// A group's frame as the style draws it, on the window's own colour.
QImage drawnFrame(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionFrame option;
    option.rect = QRect(QPoint(0, 0), size);
    option.palette = QApplication::palette();
    option.fontMetrics = QFontMetrics(tamsel::windowFont());
    image.fill(option.palette.window().color());
    QPainter painter(&image);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter);
    return image;
}

} // namespace

class TestAppearance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tamsel::useProgramStyle(); }

    // Qt blends large fills on worker threads it starts at their first use; the main window's
    // first paint needs none of them. First here, before anything else has painted.
    void theWindowsFirstPaintStartsNoThread()
    {
        if (threadCount() < 0)
            QSKIP("the threads of a process are counted from /proc");
        fixtures::WindowFixture f;
        const int before = threadCount();
        const QImage shown = f.window.grab().toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(threadCount(), before);
    }

    // Every line of the frame between its corners is the same: no band of it drawn twice or
    // left out.
    void framesComeOutWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a small group") << QSize(97, 60);
        QTest::newRow("the save type group") << QSize(113, 153);
        QTest::newRow("a tall and wide one") << QSize(400, 1000);
        QTest::newRow("an odd height") << QSize(50, 171);
    }

    void framesComeOutWhole()
    {
        QFETCH(QSize, size);
        const QImage image = drawnFrame(size);
        // The frame's first line is where the colour first changes in the middle column.
        const int middle = size.width() / 2;
        int top = 0;
        while (top < size.height() && image.pixel(middle, top) == image.pixel(middle, 0))
            ++top;
        QVERIFY2(top < size.height() - 8, "the frame is drawn");
        const int bottom = size.height() - 1;
        QVERIFY(image.pixel(middle, bottom) != image.pixel(middle, 0));
        // The rows between the rounded corners, each like the first of them.
        const int firstStraight = top + 4;
        for (int y = firstStraight; y <= bottom - 4; ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (image.pixel(x, y) != image.pixel(x, firstStraight))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) differs from the line at %3")
                                         .arg(x)
                                         .arg(y)
                                         .arg(firstStraight)));
            }
        }
        // The straight part has its sides: the stroke differs from the inside.
        QVERIFY(image.pixel(0, firstStraight) != image.pixel(middle, firstStraight));
        QCOMPARE(image.pixel(0, firstStraight), image.pixel(size.width() - 1, firstStraight));
    }

    // The check of threads above can fail: here, where Qt does blend on threads, one tall fill
    // drawn in one go starts them.
    void oneTallFillStartsThreads()
    {
        if (threadCount() < 0)
            QSKIP("the threads of a process are counted from /proc");
        QImage image(400, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        const int before = threadCount();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 399, 999), 2, 2);
        painter.end();
        if (threadCount() == before)
            QSKIP("this Qt blends every fill on the thread that paints");
        QVERIFY(threadCount() > before);
    }

    // The frame is the rounded rectangle Qt draws in one go, pixel for pixel, whatever pieces
    // it is drawn in: the corners, the sides and the fill between them, at heights around the
    // corners' rows and pieces. After the test above, since one tall fill starts threads.
    void framesMatchOneRoundedRect_data()
    {
        QTest::addColumn<QSize>("size");
        for (int height : {20, 22, 23, 24, 25, 26, 27, 30, 60, 88, 89, 90, 153, 171, 1000})
            QTest::addRow("%d high", height) << QSize(height % 2 ? 97 : 400, height);
    }

    void framesMatchOneRoundedRect()
    {
        QFETCH(QSize, size);
        const QImage image = drawnFrame(size);
        const QColor window = QApplication::palette().window().color();
        int top = 0;
        while (top < size.height() && image.pixel(size.width() / 2, top) == window.rgba())
            ++top;
        if (top == size.height())
            QSKIP("too small to hold a frame below the title");

        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(window);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(window.darker(125));
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(
            QRectF(0, top, size.width(), size.height() - top).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter.end();
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (image.pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4 (frame from %5)")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)
                                         .arg(expected.pixel(x, y), 8, 16)
                                         .arg(top)));
            }
        }
    }
};

TAMSEL_TEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
