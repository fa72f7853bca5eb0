#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>

// The image view: the label's own centred content, and over it an overlay picture (the receiver's zoomed view)
// drawn at the base offset plus the append offset.
class DraggableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DraggableLabel(QWidget* parent = nullptr);

    void setImage(const QPixmap& pixmap);
    void resetOffset(int x, int y);
    void setAppendOffSet(int x, int y);

    const QPixmap& overlay() const { return overlay_; }
    QPoint overlayPosition() const { return base_ + append_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap overlay_;
    QPoint base_;
    QPoint append_;
};
