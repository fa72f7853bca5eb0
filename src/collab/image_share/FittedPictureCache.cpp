#include "collab/image_share/FittedPictureCache.h"

#include <QTransform>
#include <algorithm>

QPixmap FittedPictureCache::fitted(const QPixmap& source, int rotation, const QSize& view)
{
    if (source.isNull() || view.isEmpty()) {
        return {};
    }
    const qint64 key = source.cacheKey();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->sourceKey == key && it->rotation == rotation && it->view == view) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().picture;
        }
    }
    // Scaled first and turned after: turning a picture at the size caps takes far longer than scaling it, and
    // the fitted one is at most the view's size. The fitted size is the one the turned picture would take.
    const bool sideways = rotation % 180 != 0;
    const QSize turned = sideways ? source.size().transposed() : source.size();
    const double factor = std::min(double(view.width()) / turned.width(), double(view.height()) / turned.height());
    const QSize fittedSize = turned.scaled(turned * factor, Qt::KeepAspectRatio);
    const QPixmap scaled = source.scaled(
        sideways ? fittedSize.transposed() : fittedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPixmap picture
        = rotation == 0 ? scaled : scaled.transformed(QTransform().rotate(rotation), Qt::FastTransformation);
    entries_.push_front(Entry { key, rotation, view, picture });
    bytes_ += bytesOf(picture);
    while (bytes_ > kMaxBytes && entries_.size() > 1) {
        bytes_ -= bytesOf(entries_.back().picture);
        entries_.pop_back();
    }
    return picture;
}

void FittedPictureCache::clear()
{
    entries_.clear();
    bytes_ = 0;
}

qint64 FittedPictureCache::bytesOf(const QPixmap& picture)
{
    return qint64(picture.width()) * picture.height() * std::max(1, picture.depth() / 8);
}
