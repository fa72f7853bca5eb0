#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>

// The image view: the label's own content (a movie), or a still picture centred, and over it an overlay picture
// (the receiver's zoomed view) drawn at the base offset plus the append offset. A change repaints only where the
// old and the new picture or overlay lie, not the whole screen.
class DraggableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DraggableLabel(QWidget* parent = nullptr);

    // The still picture, centred; a null one shows only the label's own content.
    void setPicture(const QPixmap& picture);
    void setImage(const QPixmap& pixmap);
    void resetOffset(int x, int y);
    void setAppendOffSet(int x, int y);

    const QPixmap& picture() const { return picture_; }
    const QPixmap& overlay() const { return overlay_; }
    QPoint overlayPosition() const { return base_ + append_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pictureRect() const;
    QRect overlayRect() const;
    // Repaints what `before` covered and what the overlay covers now.
    void updateOverlay(const QRect& before);

    QPixmap picture_;
    QPixmap overlay_;
    QPoint base_;
    QPoint append_;
};
