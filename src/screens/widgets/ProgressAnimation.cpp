#include "screens/widgets/ProgressAnimation.h"

#include <QMovie>

ProgressAnimation::ProgressAnimation(QWidget* parent)
    : QLabel(parent)
    , m_movie(new QMovie(kFile, QByteArray(), this))
{
    setMovie(m_movie);
}

void ProgressAnimation::setActive(bool active)
{
    m_active = active;
    // Shown, it starts from its show event; hidden, from its hide event it stops.
    setVisible(active);
}

bool ProgressAnimation::isRunning() const
{
    return m_movie->state() == QMovie::Running;
}

void ProgressAnimation::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_active) {
        m_movie->start();
    }
}

// Also when a parent page is hidden or the window minimised: each hide reaches the children.
void ProgressAnimation::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    m_movie->stop();
}
