#pragma once

// The application's side of receivers' answers to a mirror or share request.
class IMirroResponseListener
{
public:
    virtual ~IMirroResponseListener() = default;
    virtual void onResponseMirro(bool ok) = 0;
    virtual void onResponseShareItems(bool ok) = 0;
};
