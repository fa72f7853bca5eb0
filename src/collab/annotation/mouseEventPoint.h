#pragma once

#include <string>
#include <utility>

// One annotation point in the receiver's 1920 x 1080 space; the event type travels beside it.
struct mouseEventPoint
{
    static constexpr const char* kDefaultColor = "#096DD9";
    static constexpr const char* kAnnotationType = "annotation";

    mouseEventPoint() = default;
    mouseEventPoint(float px, float py)
        : x(px)
        , y(py)
    {
    }
    mouseEventPoint(float px, float py, std::string color, std::string controlType)
        : x(px)
        , y(py)
        , annotationColor(std::move(color))
        , mirrorControlType(std::move(controlType))
    {
    }

    float x = 0.0f;
    float y = 0.0f;
    std::string annotationColor = kDefaultColor;
    std::string mirrorControlType = kAnnotationType;
};
