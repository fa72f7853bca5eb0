#include "cast/imageplayer/ImageEditorManager.h"

#include "cast/imageplayer/ImageEditorProcessor.h"

void ImageEditorManager::init()
{
    processor_ = std::make_shared<ImageEditorProcessor>();
    processor_->init();
}
