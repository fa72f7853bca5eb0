#include "cast/file/FileManager.h"

#include "cast/file/FileProcessor.h"

void FileManager::init()
{
    processor_ = std::make_shared<FileProcessor>();
    processor_->init();
}
