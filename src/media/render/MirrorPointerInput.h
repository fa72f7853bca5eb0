#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QVector>
#include <functional>
#include <memory>
#include <string>

class AnnotationSource;
class QTimer;
class QWidget;
class ZkRemoteControlSource;

// The pointer on a received picture: presses, moves and releases become an annotation stroke (drawn here too and
// hidden a while after it ends) or touches on the receiver. Only the mirror control view has the senders; without
// them the stroke state stays empty.
class MirrorPointerInput : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStrokeHideMs = 3000;
    // Maps a view point into the receiver's space in place; false while the picture's place is unknown.
    using MapPoint = std::function<bool(float& x, float& y)>;

    MirrorPointerInput(bool withSenders, MapPoint map, QObject* parent = nullptr);
    ~MirrorPointerInput() override;

    // Ends annotation and touch on the receiver; the view calls it once, as it goes.
    void stopSenders();

    // Left button only; frame is the received picture's size.
    void press(QPoint at, QSize frame);
    void move(QPoint at, QSize frame);
    void release(QPoint at, QSize frame);
    void paintStroke(QWidget* view) const;

    void startAnnotation();
    void startRemoteControl(const std::string& deviceId, int screenWidth, int screenHeight, QSize frame);
    void setColor(std::string color) { colorName_ = std::move(color); }
    void clearAnnotation();
    void undo();
    void hideAnnotation();
    void clearStroke() { strokePoints_.clear(); }

    // Null in the view without senders.
    AnnotationSource* annotationSource() const { return annotationSource_.get(); }

    const QVector<QPoint>& strokePoints() const { return strokePoints_; }
    bool isStrokeHidden() const { return strokeHidden_; }
    bool isStrokeTimerActive() const;
    bool isAnnotationMode() const { return annotationMode_; }
    bool isRemoteControlMode() const { return remoteControlMode_; }

signals:
    // The stroke changed and the view should paint again.
    void changed();

private:
    void hideStroke();

    MapPoint map_;
    std::shared_ptr<AnnotationSource> annotationSource_;
    std::shared_ptr<ZkRemoteControlSource> remoteControlSource_;
    QVector<QPoint> strokePoints_;
    QColor strokeColor_;
    std::string colorName_;
    bool strokeHidden_ = false;
    bool buttonPressed_ = false;
    bool touchDown_ = false;
    QPointF lastMapped_;
    bool annotationMode_ = false;
    bool remoteControlMode_ = false;
    QTimer* strokeTimer_ = nullptr;
};
