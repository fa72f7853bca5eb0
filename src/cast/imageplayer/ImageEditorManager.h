#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/imageplayer/IImageEditorListener.h"
#include "cast/imageplayer/ImageEditorProcessorListener.h"

#include <list>
#include <memory>
#include <string>

class ImageEditorProcessor;

// Image sharing with a receiver: requests go to the processor, the receiver's player events fan out to the
// application's listeners.
class ImageEditorManager : public ImageEditorProcessorListener, public std::enable_shared_from_this<ImageEditorManager>
{
public:
    ~ImageEditorManager();

    void init();
    void addFileListener(std::shared_ptr<IImageEditorListener> listener);
    // Every entry of that object goes; not from inside one of this manager's callbacks.
    void removeFileListener(std::shared_ptr<IImageEditorListener> listener);
    void release();

    void setImageList(std::string to, std::list<image> images);
    void PreviewImage(std::string to, std::string id);
    void updateImageOperation(std::string to, ImageInfo::Operation operation);
    void startCompare(std::string to, std::list<std::string> ids);
    void cropImage(std::string to, std::string id, std::string cropPath);
    void shutdown(std::string to);
    void endCompare(std::string to);

    void onUpdateImage(const std::string& deviceId, ImageInfo::Operation operation) override;
    void onUpdateImage(const std::string& deviceId, image img) override;
    void onGetImageList(const std::string& deviceId, std::string list, std::string host) override;
    void onPreviewImage(const std::string& deviceId, std::string id) override;
    void onShutDown(const std::string& deviceId) override;
    void onStartCompare(const std::string& deviceId, std::list<std::string> ids) override;
    void onEndCompare(const std::string& deviceId) override;

private:
    std::shared_ptr<ImageEditorProcessor> processor_;
    ZkListenerList<IImageEditorListener> listeners_;
};
