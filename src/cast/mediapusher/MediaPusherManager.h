#pragma once

#include <memory>

class MediaPusherProcessor_PC;

class MediaPusherManager : public std::enable_shared_from_this<MediaPusherManager> {
public:
    void init();

private:
    std::shared_ptr<MediaPusherProcessor_PC> processor_;
};
