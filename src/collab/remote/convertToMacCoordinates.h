#pragma once

#include <QPointF>

// The receiver's point as a point on the main display: the hub library has already scaled it, so it is
// used as it comes.
QPointF convertToMacCoordinates(float x, float y);
