#pragma once

#include <memory>

class FileProcessor;

class FileManager : public std::enable_shared_from_this<FileManager> {
public:
    void init();

private:
    std::shared_ptr<FileProcessor> processor_;
};
