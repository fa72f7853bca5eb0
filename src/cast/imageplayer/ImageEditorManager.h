#pragma once

#include <memory>

class ImageEditorProcessor;

class ImageEditorManager : public std::enable_shared_from_this<ImageEditorManager> {
public:
    void init();

private:
    std::shared_ptr<ImageEditorProcessor> processor_;
};
