/*
 * Declares the callbacks the image player processor makes after decoding a receiver's message;
 * each one takes the reporting device's id first.
 */
#pragma once

#include "cast/imageplayer/ImageInfo.h"
#include "cast/imageplayer/image.h"

#include <list>
#include <string>

// A receiver's image player events, as the "imageplayer" processor decodes them.
class ImageEditorProcessorListener
{
public:
    virtual void onUpdateImage(const std::string& deviceId, ImageInfo::Operation operation) = 0;
    // Only for a crop whose address passed the host check; the other overload carries a view
    // operation.
    virtual void onUpdateImage(const std::string& deviceId, image img) = 0;
    virtual void onGetImageList(const std::string& deviceId, std::string list, std::string host) = 0;
    virtual void onPreviewImage(const std::string& deviceId, std::string id) = 0;
    virtual void onShutDown(const std::string& deviceId) = 0;
    virtual void onStartCompare(const std::string& deviceId, std::list<std::string> ids) = 0;
    virtual void onEndCompare(const std::string& deviceId) = 0;

protected:
    // Protected and non-virtual, so implementers can't be deleted through this interface.
    ~ImageEditorProcessorListener() = default;
};
