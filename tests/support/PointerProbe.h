#pragma once

// The pointer of an X server as another client sees it (XQueryPointer on a connection of its own).
#include <QPoint>
#include <QString>

typedef struct _XDisplay Display;

class PointerProbe
{
public:
    struct Pointer
    {
        QPoint at;
        bool leftDown = false;
    };

    // Empty display name: the process's DISPLAY.
    explicit PointerProbe(const QString& display = {});
    ~PointerProbe();
    PointerProbe(const PointerProbe&) = delete;
    PointerProbe& operator=(const PointerProbe&) = delete;

    bool ok() const { return display_ != nullptr; }
    // A round trip, so everything a client flushed before the call has been handled.
    Pointer read() const;

private:
    Display* display_ = nullptr;
};
