#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

// Where a received picture sits in its view: aspect-fit and centred, with black bars on two sides. Drawing and
// both pointer mappings read it from here, so a click lands on the pixel the user sees.
struct PictureRect
{
    // In the view's logical pixels, unrounded: pointer positions are mapped through it.
    QRectF logical;
    // In device pixels, whole: the OpenGL viewport the picture is drawn into.
    QRect device;

    bool isEmpty() const { return logical.isEmpty() || device.isEmpty(); }

    // Empty when the picture or the view has no area, or the ratio is not positive.
    static PictureRect fit(QSize picture, QSize view, qreal devicePixelRatio);
};
