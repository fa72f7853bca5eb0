#pragma once

// Closes any modal window that comes up and counts it: a test that expects none fails instead of hanging in the
// window's own loop.
#include <QApplication>
#include <QTimer>
#include <QWidget>

class ModalWatchdog
{
public:
    static constexpr int kPollMs = 10;

    ModalWatchdog()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++count;
                modal->close();
            }
        });
        m_timer.start(kPollMs);
    }
    int count = 0;

private:
    QTimer m_timer;
};
