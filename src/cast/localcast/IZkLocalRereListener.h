#pragma once

// The application's side of a view request: whether this computer may show the receiver's screen.
class IZkLocalRereListener
{
public:
    virtual void onCanView() = 0;
    virtual void onCannotView() = 0;

protected:
    ~IZkLocalRereListener() = default;
};
