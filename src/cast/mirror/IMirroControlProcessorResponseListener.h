#pragma once

// Receivers' answers to this computer's requests, as the "mirro" processor decodes them.
class IMirroControlProcessorResponseListener
{
public:
    virtual ~IMirroControlProcessorResponseListener() = default;
    virtual void onResponseMirro(bool ok) = 0;
    virtual void onResponseShareItems(bool ok) = 0;
};
