/*
 * Turns pointer presses, moves and releases on the mirrored picture into annotation strokes or
 * remote touches, depending on which mode was started last. map_ converts a view point in place
 * and returns false when the picture's place is unknown; each event calls it before anything is
 * sent. In annotation mode the raw points are also kept in strokePoints_ and painted locally, and
 * strokeTimer_ hides the stroke kStrokeHideMs after release. The senders exist only when
 * constructed withSenders; without them, pointer events do nothing.
 */
#include "media/render/MirrorPointerInput.h"

#include "collab/senders/annotation/AnnotationSource.h"
#include "collab/senders/touch/ZkRemoteControlSource.h"

#include <QDebug>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {
// Every remote touch carries the same id, so only one finger is ever reported.
constexpr int kTouchId = 1;
constexpr const char* kStrokeColor = "#EA6666";
constexpr const char* kAnnotationType = "annotation";
} // namespace

MirrorPointerInput::MirrorPointerInput(bool withSenders, MapPoint map, QObject* parent)
    : QObject(parent)
    , map_(std::move(map))
    , strokeColor_(kStrokeColor)
    , colorName_(kStrokeColor)
    , strokeTimer_(new QTimer(this))
{
    if (withSenders) {
        annotationSource_ = std::make_shared<AnnotationSource>();
        remoteControlSource_ = std::make_shared<ZkRemoteControlSource>();
    }
    // One hide per stroke; the next press starts it again.
    strokeTimer_->setSingleShot(true);
    connect(strokeTimer_, &QTimer::timeout, this, &MirrorPointerInput::hideStroke);
}

MirrorPointerInput::~MirrorPointerInput() = default;

void MirrorPointerInput::stopSenders()
{
    // Each source is stopped before it is released.
    if (annotationSource_) {
        annotationSource_->stopMirrorControl();
        annotationSource_->release();
    }
    if (remoteControlSource_) {
        remoteControlSource_->stopRemoteControl();
        remoteControlSource_->release();
    }
}

void MirrorPointerInput::press(QPoint at, QSize frame)
{
    float x = float(at.x());
    float y = float(at.y());
    // Annotation is checked first, though startAnnotation and startRemoteControl each clear the
    // other mode.
    if (annotationMode_ && annotationSource_) {
        // The frame size goes to the source even when map_ then fails.
        annotationSource_->setFrameSize(frame.width(), frame.height());
        // Before the first frame the picture's place is unknown: nothing is drawn or sent.
        if (!map_(x, y)) {
            return;
        }
        strokeHidden_ = false;
        buttonPressed_ = true;
        strokePoints_.clear();
        strokeTimer_->stop();
        // The colour is read again from colorName_ on each press, so a change takes effect from
        // the next stroke.
        strokeColor_ = QColor(QString::fromStdString(colorName_));
        // The press point goes in twice so the polyline has two points and a single click still
        // draws.
        strokePoints_.append(at);
        strokePoints_.append(at);
        // The last mapped point is kept for a release that can no longer be mapped.
        lastMapped_ = QPointF(x, y);
        annotationSource_->onMousePress(mouseEventPoint(x, y, colorName_, kAnnotationType));
    } else if (remoteControlMode_ && remoteControlSource_) {
        if (!map_(x, y)) {
            return;
        }
        touchDown_ = true;
        lastMapped_ = QPointF(x, y);
        remoteControlSource_->onTouchDown(RemoteMouseEvent(kTouchId, x, y));
        qDebug() << "down"
                 << "x-------------" << x << "y----------" << y;
    }
}

void MirrorPointerInput::move(QPoint at, QSize frame)
{
    float x = float(at.x());
    float y = float(at.y());
    if (buttonPressed_ && annotationMode_ && annotationSource_) {
        // The raw view point is kept even when mapping fails, so the local stroke keeps following
        // the pointer off the picture.
        strokePoints_.append(at);
        emit changed();
        annotationSource_->setFrameSize(frame.width(), frame.height());
        if (map_(x, y)) {
            lastMapped_ = QPointF(x, y);
            annotationSource_->onMouseMove(mouseEventPoint(x, y, colorName_, kAnnotationType));
        }
    } else if (remoteControlMode_ && touchDown_ && remoteControlSource_) {
        // Moves count only between a press that was sent and its release.
        if (map_(x, y)) {
            lastMapped_ = QPointF(x, y);
            // Not logged: a drag sends dozens of moves a second.
            remoteControlSource_->onTouchMove(RemoteMouseEvent(kTouchId, x, y));
        }
    }
}

void MirrorPointerInput::release(QPoint at, QSize frame)
{
    float x = float(at.x());
    float y = float(at.y());
    if (buttonPressed_ && annotationMode_ && annotationSource_) {
        strokePoints_.append(at);
        buttonPressed_ = false;
        emit changed();
        // Starting the single-shot timer again on each release restarts the hide delay.
        strokeTimer_->start(kStrokeHideMs);
        annotationSource_->setFrameSize(frame.width(), frame.height());
        // A stroke that was opened is always closed, at its last known point if the picture went away.
        if (!map_(x, y)) {
            x = float(lastMapped_.x());
            y = float(lastMapped_.y());
        }
        annotationSource_->onMouseRelease(mouseEventPoint(x, y, colorName_, kAnnotationType));
    } else if (remoteControlMode_ && touchDown_ && remoteControlSource_) {
        // touchDown_ is cleared first, so a second release sends nothing.
        touchDown_ = false;
        if (!map_(x, y)) {
            x = float(lastMapped_.x());
            y = float(lastMapped_.y());
        }
        remoteControlSource_->onTouchUp(RemoteMouseEvent(kTouchId, x, y));
        qDebug() << "up"
                 << "x-------------" << x << "y----------" << y;
    }
}

void MirrorPointerInput::paintStroke(QWidget* view) const
{
    // Nothing is painted once the stroke is hidden or empty, unless a button is still held.
    if ((strokePoints_.isEmpty() || strokeHidden_) && !buttonPressed_) {
        return;
    }
    QPainter painter(view);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(strokeColor_, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (!strokePoints_.isEmpty() && !strokeHidden_) {
        painter.drawPolyline(strokePoints_.constData(), strokePoints_.size());
    }
    if (buttonPressed_ && !strokePoints_.isEmpty()) {
        painter.drawPolyline(strokePoints_.constData(), strokePoints_.size());
    }
}

bool MirrorPointerInput::isStrokeTimerActive() const
{
    return strokeTimer_->isActive();
}

void MirrorPointerInput::hideStroke()
{
    // Hiding also empties the points, so the next press starts a fresh polyline.
    strokeHidden_ = true;
    strokePoints_.clear();
    emit changed();
}

void MirrorPointerInput::startAnnotation()
{
    // Entering annotation mode only switches the flags; nothing is sent to either source.
    if (!annotationMode_) {
        annotationMode_ = true;
        remoteControlMode_ = false;
    }
}

void MirrorPointerInput::startRemoteControl(const std::string& deviceId, int screenWidth, int screenHeight, QSize frame)
{
    remoteControlMode_ = true;
    annotationMode_ = false;
    if (remoteControlSource_) {
        remoteControlSource_->setDeviceId(deviceId);
        remoteControlSource_->setScreenRect(screenWidth, screenHeight);
        remoteControlSource_->setFrameSize(frame.width(), frame.height());
        remoteControlSource_->startRemoteControl();
    }
    // The stroke is hidden through the event loop after this call returns, not at once.
    QMetaObject::invokeMethod(this, &MirrorPointerInput::hideStroke, Qt::QueuedConnection);
}

void MirrorPointerInput::clearAnnotation()
{
    // Clears the local points and asks the source to clear every annotation.
    strokePoints_.clear();
    emit changed();
    if (annotationSource_) {
        annotationSource_->clearAll();
    }
}

void MirrorPointerInput::undo()
{
    if (annotationSource_) {
        annotationSource_->undo();
    }
    // The local stroke is cleared along with the source's last annotation.
    strokePoints_.clear();
    emit changed();
}

void MirrorPointerInput::hideAnnotation()
{
    // strokePoints_ is left as it is; only a repaint is requested and the source's annotations are
    // cleared.
    emit changed();
    if (annotationSource_) {
        annotationSource_->clearAll();
    }
}
