#pragma once

#include "cast/imageplayer/ImageInfo.h"
#include "cast/imageplayer/image.h"

#include <list>
#include <string>

// The application's view of a receiver's image player. Called on a hub library thread while the image player
// manager holds its listener mutex, so it must not add or remove listeners from inside a call.
class IImageEditorListener
{
public:
    virtual ~IImageEditorListener() = default;
    virtual void onUpdateImage(const std::string& deviceId, ImageInfo::Operation operation) = 0;
    // A cropped image; its url is plain http on the host the receiver named, nothing else arrives here.
    virtual void onUpdateImage(const std::string& deviceId, image img) = 0;
    // The list text is passed on unparsed.
    virtual void onGetImageList(const std::string& deviceId, std::string list, std::string host) = 0;
    virtual void onPreviewImage(const std::string& deviceId, std::string id) = 0;
    virtual void onShutDown(const std::string& deviceId) = 0;
    virtual void onStartCompare(const std::string& deviceId, std::list<std::string> ids) = 0;
    virtual void onEndCompare(const std::string& deviceId) = 0;
};
