#pragma once

#include <QPoint>

// Puts left-button mouse events into this computer's input stream, as if the mouse made them. Points are in
// the main display's own coordinates; the poster places them on the desktop. Safe to call from any thread.
class IMouseEventPoster
{
public:
    enum class Kind {
        Moved,
        LeftDown,
        LeftUp,
    };

    virtual ~IMouseEventPoster() = default;
    // False when the event could not be posted (it is dropped).
    virtual bool post(Kind kind, QPoint point) = 0;
};
