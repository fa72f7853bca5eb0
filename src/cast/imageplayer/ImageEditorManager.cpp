/*
 * Owns the image player processor, relays the application's requests to it, and relays each
 * decoded receiver event to the registered application listeners. init creates the processor,
 * registers it with the hub and makes this manager its listener, so it must run on a manager
 * already held by a shared_ptr. Before init, and after release, requests are dropped because the
 * processor pointer is empty. Events travel from the hub thread to the processor, then to this
 * manager, then to the listeners, with arguments passed through unchanged.
 */
#include "cast/imageplayer/ImageEditorManager.h"

#include "cast/imageplayer/ImageEditorProcessor.h"

ImageEditorManager::~ImageEditorManager()
{
    // Same as release: only the processor pointer is dropped.
    release();
}

void ImageEditorManager::init()
{
    processor_ = std::make_shared<ImageEditorProcessor>();
    processor_->init();
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns this manager.
    processor_->setFileProcessorListener(shared_from_this());
}

void ImageEditorManager::addFileListener(std::shared_ptr<IImageEditorListener> listener)
{
    listeners_.add(std::move(listener));
}

void ImageEditorManager::removeFileListener(std::shared_ptr<IImageEditorListener> listener)
{
    listeners_.remove(listener);
}

void ImageEditorManager::release()
{
    // From here on, every request method finds no processor and does nothing.
    processor_.reset();
}

void ImageEditorManager::setImageList(std::string to, std::list<image> images)
{
    // Each request method checks the processor the same way, so calls made outside init and
    // release are silently ignored.
    if (processor_) {
        processor_->setImageList(to, images);
    }
}

void ImageEditorManager::PreviewImage(std::string to, std::string id)
{
    if (processor_) {
        processor_->PreviewImage(to, id);
    }
}

void ImageEditorManager::updateImageOperation(std::string to, ImageInfo::Operation operation)
{
    if (processor_) {
        processor_->updateImageOperation(to, operation);
    }
}

void ImageEditorManager::startCompare(std::string to, std::list<std::string> ids)
{
    if (processor_) {
        processor_->startCompare(to, ids);
    }
}

void ImageEditorManager::cropImage(std::string to, std::string id, std::string cropPath)
{
    if (processor_) {
        processor_->cropImage(to, id, cropPath);
    }
}

void ImageEditorManager::shutdown(std::string to)
{
    if (processor_) {
        processor_->shutdown(to);
    }
}

void ImageEditorManager::endCompare(std::string to)
{
    if (processor_) {
        processor_->endCompare(to);
    }
}

void ImageEditorManager::onUpdateImage(const std::string& deviceId, ImageInfo::Operation operation)
{
    // The two onUpdateImage overloads keep view operations apart from cropped images; both fan out
    // in the same way.
    listeners_.forEach([&](IImageEditorListener& listener) { listener.onUpdateImage(deviceId, operation); });
}

void ImageEditorManager::onUpdateImage(const std::string& deviceId, image img)
{
    listeners_.forEach([&](IImageEditorListener& listener) { listener.onUpdateImage(deviceId, img); });
}

void ImageEditorManager::onGetImageList(const std::string& deviceId, std::string list, std::string host)
{
    listeners_.forEach([&](IImageEditorListener& listener) { listener.onGetImageList(deviceId, list, host); });
}

void ImageEditorManager::onPreviewImage(const std::string& deviceId, std::string id)
{
    listeners_.forEach([&](IImageEditorListener& listener) { listener.onPreviewImage(deviceId, id); });
}

void ImageEditorManager::onShutDown(const std::string& deviceId)
{
    listeners_.forEach([&](IImageEditorListener& listener) { listener.onShutDown(deviceId); });
}

void ImageEditorManager::onStartCompare(const std::string& deviceId, std::list<std::string> ids)
{
    listeners_.forEach([&](IImageEditorListener& listener) { listener.onStartCompare(deviceId, ids); });
}

void ImageEditorManager::onEndCompare(const std::string& deviceId)
{
    listeners_.forEach([&](IImageEditorListener& listener) { listener.onEndCompare(deviceId); });
}
