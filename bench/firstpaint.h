#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <unistd.h>

// Ends the event loop right after a window's first paint: the queued quit runs once the
// whole window, children included, has been drawn. Then one byte goes to standard output,
// so whoever started the program knows when its window was first on the screen.
class QuitAfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    const char shown = '\n';
                    [[maybe_unused]] const ssize_t written = ::write(1, &shown, 1);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};
