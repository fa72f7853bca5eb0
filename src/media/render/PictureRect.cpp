#include "media/render/PictureRect.h"

#include <algorithm>

PictureRect PictureRect::fit(QSize picture, QSize view, qreal devicePixelRatio)
{
    if (picture.isEmpty() || view.isEmpty() || devicePixelRatio <= 0.0) {
        return {};
    }
    PictureRect shown;
    // Single precision throughout, as the receiver's coordinates have always been computed.
    const float scale
        = std::min(float(view.width()) / float(picture.width()), float(view.height()) / float(picture.height()));
    const float shownWidth = float(picture.width()) * scale;
    const float shownHeight = float(picture.height()) * scale;
    shown.logical = QRectF((float(view.width()) - shownWidth) / 2.0f, (float(view.height()) - shownHeight) / 2.0f,
        shownWidth, shownHeight);

    // Device pixels are truncated, and the bars split what is left; the first bar gets the smaller half.
    const float pictureAspect = float(picture.width()) / float(picture.height());
    const float viewAspect = float(view.width()) / float(view.height());
    int x = 0;
    int y = 0;
    int width = int(view.width() * devicePixelRatio);
    int height = int(view.height() * devicePixelRatio);
    if (viewAspect > pictureAspect) {
        width = int(double(float(view.height()) * pictureAspect) * devicePixelRatio);
        x = int((view.width() * devicePixelRatio - width) / 2.0);
    } else {
        height = int(double(float(view.width()) / pictureAspect) * devicePixelRatio);
        y = int((view.height() * devicePixelRatio - height) / 2.0);
    }
    shown.device = QRect(x, y, width, height);
    return shown;
}
