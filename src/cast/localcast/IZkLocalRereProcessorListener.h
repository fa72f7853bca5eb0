#pragma once

// The receiver's answer to a request to view its screen, as the "localcast" processor decodes it.
class IZkLocalRereProcessorListener
{
public:
    virtual void onResponse(int result) = 0;

protected:
    ~IZkLocalRereProcessorListener() = default;
};
