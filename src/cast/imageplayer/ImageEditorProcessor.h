#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/imageplayer/ImageEditorProcessorListener.h"

#include <list>
#include <memory>
#include <string>

// Speaks the "imageplayer" module: image lists, previews, view operations, comparisons and crops in both
// directions. Answers false for every message, so each "imageplayer" text also goes on past it.
class ImageEditorProcessor : public ZkTMessageListener, public std::enable_shared_from_this<ImageEditorProcessor>
{
public:
    static constexpr const char* kModule = "imageplayer";

    void init();
    void setFileProcessorListener(std::shared_ptr<ImageEditorProcessorListener> listener);
    void release();

    void setImageList(std::string to, std::list<image> images);
    void PreviewImage(std::string to, std::string id);
    // Not sent when a value has no JSON form (not finite).
    void updateImageOperation(std::string to, ImageInfo::Operation operation);
    void startCompare(std::string to, std::list<std::string> ids);
    void cropImage(std::string to, std::string id, std::string cropPath);
    void shutdown(std::string to);
    void endCompare(std::string to);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    void sendToOnly(const char* action, const std::string& to);
    void onUpdateImage(
        ImageEditorProcessorListener& listener, const std::string& deviceId, const rapidjson::Value& data);
    void onStartCompare(
        ImageEditorProcessorListener& listener, const std::string& deviceId, const rapidjson::Value& data);
    void onCropImage(ImageEditorProcessorListener& listener, const std::string& deviceId, const rapidjson::Value& data);

    ZkSharedSlot<ImageEditorProcessorListener> listener_;
};
