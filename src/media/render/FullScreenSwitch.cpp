/*
 * Moves a view between its place in a parent layout and a frameless full-screen host window. enter
 * saves the parent, its layout, the view's layout index and both geometries before lifting the
 * view out, and leave uses them to put the view back. Each call reports a size through settled
 * after settleMs. The timer is tied to the view, so the callback does not run if the view is gone.
 */
#include "media/render/FullScreenSwitch.h"

#include <QBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

FullScreenSwitch::FullScreenSwitch(QWidget* view)
    : view_(view)
{
}

FullScreenSwitch::~FullScreenSwitch()
{
    if (host_) {
        host_->deleteLater();
    }
}

void FullScreenSwitch::enter(int settleMs, Settled settled)
{
    savedParent_ = view_->parentWidget();
    savedParentLayout_ = savedParent_ ? savedParent_->layout() : nullptr;
    savedParentGeometry_ = savedParent_ ? savedParent_->geometry() : QRect();
    savedGeometry_ = view_->geometry();
    // The index is -1 when there is no layout, which makes leave fall back to adding the view at
    // the end or not at all.
    savedLayoutIndex_ = savedParentLayout_ ? savedParentLayout_->indexOf(view_) : -1;
    if (savedParentLayout_) {
        savedParentLayout_->removeWidget(view_);
    }
    auto* host = new QWidget;
    host->setWindowFlag(Qt::Window, true);
    host->setWindowFlags(Qt::FramelessWindowHint);
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, kMarginPx, 0, kMarginPx);
    hostLayout->addWidget(view_);
    // Without a window manager, full screen alone does not size the window.
    if (QScreen* target = view_->screen()) {
        host->setGeometry(target->geometry());
    }
    host_ = host;
    host->showFullScreen();
    QTimer::singleShot(settleMs, view_, [this, settled = std::move(settled)] {
        // The size reported is the host's less both margins: a 1920x1080 screen gives 1920x1040.
        const QSize size = host_ ? QSize(host_->width(), host_->height() - 2 * kMarginPx) : view_->size();
        settled(size);
    });
}

void FullScreenSwitch::leave(int settleMs, Settled settled)
{
    QPointer<QWidget> host = host_;
    host_ = nullptr;
    if (host) {
        // Taking the view out of the host's layout first means the layout no longer manages it
        // when it is reparented.
        host->layout()->removeWidget(view_);
        host->hide();
    }
    // Out of the host before it goes, so the view does not go with it.
    view_->setParent(savedParent_);
    if (savedParent_) {
        // The parent is pinned back to the size it had before enter.
        savedParent_->setFixedSize(savedParentGeometry_.size());
        savedParent_->move(savedParentGeometry_.topLeft());
        auto* box = qobject_cast<QBoxLayout*>(savedParentLayout_.data());
        if (box != nullptr && savedLayoutIndex_ >= 0) {
            // The index is capped at the layout's count: index 3 in a layout of 2 inserts at the
            // end.
            box->insertWidget(std::min(savedLayoutIndex_, box->count()), view_);
        } else if (savedParentLayout_) {
            savedParentLayout_->addWidget(view_);
        }
    }
    view_->show();
    if (host) {
        host->deleteLater();
    }
    QTimer::singleShot(settleMs, view_, [this, settled = std::move(settled)] {
        settled(savedGeometry_.size());
        view_->move(savedGeometry_.topLeft());
    });
}
