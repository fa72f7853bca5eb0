/*
 * Passes the receiver's point through unchanged, only widened to QPointF.
 */
#include "collab/remote/convertToMacCoordinates.h"

QPointF convertToMacCoordinates(float x, float y)
{
    return QPointF(x, y);
}
