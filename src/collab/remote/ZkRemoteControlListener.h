#pragma once

#include "cast/remotecontrol/IZkRemoteControlListener.h"
#include "platform/input/IMouseEventPoster.h"

#include <QObject>
#include <QSize>
#include <memory>
#include <mutex>

// Lets a receiver's touches drive this computer's mouse. It posts at once on the thread that delivers the
// touch (the casting layer calls it under its touch lock), so it never waits for the main thread. Every
// finger drives the one pointer.
class ZkRemoteControlListener : public QObject, public IZkRemoteControlListener
{
    Q_OBJECT
public:
    // The platform's poster and the main display as they are now.
    explicit ZkRemoteControlListener(QObject* parent = nullptr);

    void onPress(OnRemoteTouchEvent event) override;
    void onRelease(OnRemoteTouchEvent event) override;
    void onMove(OnRemoteTouchEvent event) override;
    void onClick(OnRemoteTouchEvent event) override;

private:
    // Inside the main display: X keeps only 16 bits of a coordinate, and a point beyond the main display
    // would act on another one.
    QPoint placeOnMainDisplay(const OnRemoteTouchEvent& event) const;

    std::shared_ptr<IMouseEventPoster> poster_;
    QSize mainSize_;
    // A press or release is a move and a button event that no other touch may split.
    std::mutex groupLock_;
};
