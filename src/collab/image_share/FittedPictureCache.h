#pragma once

#include <QPixmap>
#include <QSize>
#include <list>

// Pictures turned and smooth-scaled to fit the view, kept per source picture, turn and view size, so that
// coming back to an image neither turns nor scales it again. Holds at most kMaxBytes of pictures and lets the
// least recently used go first.
class FittedPictureCache
{
public:
    static constexpr qint64 kMaxBytes = 128LL * 1024 * 1024;

    // `rotation` in degrees; null when the source is null or the view is empty.
    QPixmap fitted(const QPixmap& source, int rotation, const QSize& view);
    void clear();

private:
    struct Entry
    {
        qint64 sourceKey = 0;
        int rotation = 0;
        QSize view;
        QPixmap picture;
    };

    static qint64 bytesOf(const QPixmap& picture);

    // Most recently used first.
    std::list<Entry> entries_;
    qint64 bytes_ = 0;
};
