#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

// The image view: the label's own content (a movie), or a still picture centred, and over it an overlay (the
// receiver's zoomed view) drawn at the base offset plus the append offset. A change repaints only where the
// old and the new picture or overlay lie, not the whole screen.
class DraggableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DraggableLabel(QWidget* parent = nullptr);

    // The still picture, centred; a null one shows only the label's own content.
    void setPicture(const QPixmap& picture);
    // The overlay is `picture` scaled by `scale` in both directions (fast transformation); a null picture or a
    // scale that leaves no pixel removes it. Only the part inside the view is built, at the next paint, so a
    // zoom never costs more than one view and a burst of changes before a paint builds it once.
    void setImage(const QPixmap& picture, double scale = 1.0);
    void resetOffset(int x, int y);
    void setAppendOffSet(int x, int y);

    const QPixmap& picture() const { return picture_; }
    // The part of the overlay built for the last paint, at most the view's size.
    const QPixmap& overlay() const { return overlay_; }
    // Where the whole scaled overlay lies, in the view's coordinates; most of it may be outside the view.
    QRect overlayRect() const;
    QPoint overlayPosition() const { return base_ + append_; }
    // How many times the shown part of the overlay has been built.
    int overlayBuilds() const { return overlayBuilds_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pictureRect() const;
    // Repaints what `before` covered and what the overlay covers now.
    void updateOverlay(const QRect& before);
    void buildOverlay();

    QPixmap picture_;
    QPixmap overlaySource_;
    double overlayScale_ = 1.0;
    QPoint base_;
    QPoint append_;
    // The built part, where it is drawn and the view size it was built for; stale after any change.
    QPixmap overlay_;
    QPoint overlayAt_;
    QSize overlayBuiltFor_;
    bool overlayStale_ = false;
    int overlayBuilds_ = 0;
};
