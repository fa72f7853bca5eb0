/*
 * Turns a receiver's touches into mouse events on this computer's main display. The constructor
 * takes the platform's poster and the main display's size once, so a later display change is not
 * seen here. Each handler maps the touch through convertToMacCoordinates, clamps it into that
 * display, then posts under groupLock_, so a press or release posts its move and its button event
 * back to back.
 */
#include "collab/remote/ZkRemoteControlListener.h"

#include "collab/remote/convertToMacCoordinates.h"
#include "platform/PlatformLayer.h"
#include "platform/display/MainDisplay.h"

#include <QDebug>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Clamped while still wide and only then narrowed: a value near the int limit would wrap if narrowed first.
int toPixel(qreal value, qreal first, qreal last)
{
    return int(std::lround(std::clamp(value, first, last)));
}
} // namespace

ZkRemoteControlListener::ZkRemoteControlListener(QObject* parent)
    : QObject(parent)
    , poster_(PlatformLayer::mouseEventPoster())
{
    // With no main display found, mainSize_ stays a default QSize, which is empty, so
    // placeOnMainDisplay keeps points only within int's range.
    if (const auto main = MainDisplay::find(PlatformLayer::display()->monitors())) {
        mainSize_ = QSize(main->width, main->height);
    }
}

void ZkRemoteControlListener::onPress(OnRemoteTouchEvent event)
{
    const QPoint point = placeOnMainDisplay(event);
    qDebug() << "Mouse pressed at:" << point.x() << point.y();
    // Taken after placing and logging the point, so the lock holds only the two posts.
    std::lock_guard<std::mutex> guard(groupLock_);
    poster_->post(IMouseEventPoster::Kind::Moved, point);
    poster_->post(IMouseEventPoster::Kind::LeftDown, point);
}

void ZkRemoteControlListener::onRelease(OnRemoteTouchEvent event)
{
    const QPoint point = placeOnMainDisplay(event);
    qDebug() << "Mouse release at:" << point.x() << point.y();
    std::lock_guard<std::mutex> guard(groupLock_);
    poster_->post(IMouseEventPoster::Kind::Moved, point);
    poster_->post(IMouseEventPoster::Kind::LeftUp, point);
}

void ZkRemoteControlListener::onMove(OnRemoteTouchEvent event)
{
    // Not logged: a receiver's drag sends dozens of moves a second.
    const QPoint point = placeOnMainDisplay(event);
    std::lock_guard<std::mutex> guard(groupLock_);
    poster_->post(IMouseEventPoster::Kind::Moved, point);
}

// Posts nothing: onPress and onRelease already send the button down and up.
void ZkRemoteControlListener::onClick(OnRemoteTouchEvent) { }

QPoint ZkRemoteControlListener::placeOnMainDisplay(const OnRemoteTouchEvent& event) const
{
    const QPointF point = convertToMacCoordinates(float(event.x), float(event.y));
    // Without a known display, the point is kept only within int's range, so it still narrows
    // without wrapping.
    if (mainSize_.isEmpty()) {
        constexpr qreal kLowest = std::numeric_limits<int>::min();
        constexpr qreal kHighest = std::numeric_limits<int>::max();
        return QPoint(toPixel(point.x(), kLowest, kHighest), toPixel(point.y(), kLowest, kHighest));
    }
    // Each axis is clamped to its last pixel and rounded half away from zero. On a 1920 by 1080
    // display, (2000.4, -3) becomes (1919, 0) and (12.5, 7.4) becomes (13, 7).
    return QPoint(toPixel(point.x(), 0, mainSize_.width() - 1), toPixel(point.y(), 0, mainSize_.height() - 1));
}
