#pragma once

// A mouse that records what it is given, installed in place of the platform's.
#include "platform/input/IMouseEventPoster.h"

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class RecordingMouseEventPoster : public IMouseEventPoster
{
public:
    struct Event
    {
        Kind kind;
        QPoint point;
    };

    static std::shared_ptr<RecordingMouseEventPoster> install();
    static void uninstall();

    bool post(Kind kind, QPoint point) override;

    std::vector<Event> events() const;
    // Each event as "move 10,20", "down 10,20" or "up 10,20".
    std::vector<QString> lines() const;
    void clear();
    bool waitForCount(size_t count, int timeoutMs) const;

    static QString line(const Event& event);

private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;
};
