/*
 * Plain value type for one annotation point, carrying its colour and control type.
 */
#pragma once

#include <string>

// One annotation point, in the receiver's 1920 x 1080 space.
struct mouseEventPoint
{
    mouseEventPoint() = default;
    mouseEventPoint(float x, float y)
        : x(x)
        , y(y)
    {
    }
    mouseEventPoint(float x, float y, std::string annotationColor, std::string mirrorControlType)
        : x(x)
        , y(y)
        , annotationColor(std::move(annotationColor))
        , mirrorControlType(std::move(mirrorControlType))
    {
    }

    float x = 0;
    float y = 0;
    // The two-coordinate constructor leaves these defaults in place, so points built from x and y
    // alone carry them.
    std::string annotationColor = "#096DD9";
    std::string mirrorControlType = "annotation";
};
