#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class QLayout;
class QWidget;

// Moves a view out of its place into a frameless full-screen window of its own, and back: the same parent, the
// same place in the parent's layout, the same geometry. The host is sized a moment after it is shown; the caller
// hears the view's new size then.
class FullScreenSwitch
{
public:
    // Above and below the view inside the host.
    static constexpr int kMarginPx = 20;
    using Settled = std::function<void(QSize viewSize)>;

    explicit FullScreenSwitch(QWidget* view);
    ~FullScreenSwitch();
    FullScreenSwitch(const FullScreenSwitch&) = delete;
    FullScreenSwitch& operator=(const FullScreenSwitch&) = delete;

    void enter(int settleMs, Settled settled);
    // The view is moved back to its old place after settled has run.
    void leave(int settleMs, Settled settled);

private:
    QWidget* view_ = nullptr;
    QPointer<QWidget> host_;
    QRect savedParentGeometry_;
    QRect savedGeometry_;
    QPointer<QWidget> savedParent_;
    QPointer<QLayout> savedParentLayout_;
    int savedLayoutIndex_ = -1;
};
