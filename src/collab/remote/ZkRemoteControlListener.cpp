#include "collab/remote/ZkRemoteControlListener.h"

#include "collab/remote/convertToMacCoordinates.h"
#include "platform/PlatformLayer.h"
#include "platform/display/MainDisplay.h"

#include <QDebug>
#include <QtGlobal>
#include <cmath>

ZkRemoteControlListener::ZkRemoteControlListener(QObject* parent)
    : QObject(parent)
    , poster_(PlatformLayer::mouseEventPoster())
{
    if (const auto main = MainDisplay::find(PlatformLayer::display()->monitors())) {
        mainSize_ = QSize(main->width, main->height);
    }
}

void ZkRemoteControlListener::onPress(OnRemoteTouchEvent event)
{
    const QPoint point = placeOnMainDisplay(event);
    qDebug() << "Mouse pressed at:" << point.x() << point.y();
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

void ZkRemoteControlListener::onClick(OnRemoteTouchEvent) { }

QPoint ZkRemoteControlListener::placeOnMainDisplay(const OnRemoteTouchEvent& event) const
{
    const QPointF point = convertToMacCoordinates(float(event.x), float(event.y));
    const int x = int(std::lround(point.x()));
    const int y = int(std::lround(point.y()));
    if (mainSize_.isEmpty()) {
        return QPoint(x, y);
    }
    return QPoint(qBound(0, x, mainSize_.width() - 1), qBound(0, y, mainSize_.height() - 1));
}
