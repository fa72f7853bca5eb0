#pragma once

#include <memory>

class MediaSourceProcessor_PC;

class MediaSourceManager_PC : public std::enable_shared_from_this<MediaSourceManager_PC> {
public:
    void init();

private:
    std::shared_ptr<MediaSourceProcessor_PC> processor_;
};
