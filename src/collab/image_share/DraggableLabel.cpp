#include "collab/image_share/DraggableLabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>

namespace {
// The browser's background; this view paints it itself, so neither Qt nor the window beneath fill it first.
const QColor kBackground(Qt::black);
} // namespace

DraggableLabel::DraggableLabel(QWidget* parent)
    : QLabel(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DraggableLabel::setPicture(const QPixmap& picture)
{
    const QRect before = pictureRect();
    picture_ = picture;
    update(before.united(pictureRect()));
}

void DraggableLabel::setImage(const QPixmap& picture, double scale)
{
    const QRect before = overlayRect();
    overlaySource_ = picture;
    overlayScale_ = scale;
    if (overlayRect().isEmpty()) {
        overlaySource_ = QPixmap();
    }
    updateOverlay(before);
}

void DraggableLabel::resetOffset(int x, int y)
{
    const QRect before = overlayRect();
    base_ = QPoint(x, y);
    append_ = QPoint(0, 0);
    updateOverlay(before);
}

void DraggableLabel::setAppendOffSet(int x, int y)
{
    const QRect before = overlayRect();
    append_ = QPoint(x, y);
    updateOverlay(before);
}

QRect DraggableLabel::pictureRect() const
{
    if (picture_.isNull()) {
        return {};
    }
    // Where QLabel itself would centre a pixmap.
    return QStyle::alignedRect(
        layoutDirection(), Qt::AlignCenter, picture_.size() / picture_.devicePixelRatio(), contentsRect());
}

QRect DraggableLabel::overlayRect() const
{
    if (overlaySource_.isNull() || !(overlayScale_ > 0)) {
        return {};
    }
    // Truncated, as the size of a scaled copy of the picture would be.
    const QSize scaled(int(overlaySource_.width() * overlayScale_), int(overlaySource_.height() * overlayScale_));
    return QRect(overlayPosition(), scaled / overlaySource_.devicePixelRatio());
}

void DraggableLabel::updateOverlay(const QRect& before)
{
    overlayStale_ = true;
    if (overlayRect().isEmpty()) {
        overlay_ = QPixmap();
    }
    const QRect changed = before.united(overlayRect());
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void DraggableLabel::paintEvent(QPaintEvent* event)
{
    {
        // Each pixel once: the background only where the still picture does not cover it.
        QPainter background(this);
        QRegion bare = event->region();
        if (!picture_.isNull()) {
            bare -= pictureRect();
        }
        for (const QRect& rect : bare) {
            background.fillRect(rect, kBackground);
        }
    }
    QLabel::paintEvent(event);
    if (overlayStale_ || overlayBuiltFor_ != size()) {
        buildOverlay();
    }
    if (picture_.isNull() && overlay_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.drawPixmap(pictureRect(), picture_);
    }
    if (!overlay_.isNull()) {
        painter.drawPixmap(overlayAt_, overlay_);
    }
}

void DraggableLabel::buildOverlay()
{
    overlayStale_ = false;
    overlayBuiltFor_ = size();
    overlay_ = QPixmap();
    const QRect whole = overlayRect();
    const QRect shown = whole & rect();
    if (shown.isEmpty()) {
        return;
    }
    QPixmap part(shown.size());
    if (overlaySource_.hasAlphaChannel()) {
        part.fill(Qt::transparent);
    }
    {
        // Without smooth transformation the painter takes the nearest pixel, as a fast scaled copy does; the
        // whole overlay covers the part, so every pixel of it is drawn.
        QPainter painter(&part);
        painter.drawPixmap(whole.translated(-shown.topLeft()), overlaySource_);
    }
    overlay_ = part;
    overlayAt_ = shown.topLeft();
    ++overlayBuilds_;
}
