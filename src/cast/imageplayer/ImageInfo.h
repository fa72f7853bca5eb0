#pragma once

// The image share's records that travel through the casting layer.
struct ImageInfo
{
    // A receiver's view of an image: quarter turns to the left, zoom (1.0 fits the view), and the offset as
    // fractions of the fitted picture. The casting layer only copies it.
    struct Operation
    {
        int direction = 0;
        float zoom = 0;
        float x = 0;
        float y = 0;
    };
};
