/*
 * Keeps one process-wide file listener and forwards each sent-file report to whichever status
 * adaptor the running test chose through use().
 */
#include "support/FileReportForwarder.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "support/TestHub.h"

#include <memory>

FileReportForwarder& FileReportForwarder::instance()
{
    // The static shared_ptr keeps the listener alive for the process. call_once registers it
    // exactly once, after TestHub::server() has brought the hub up.
    static const auto made = std::make_shared<FileReportForwarder>();
    static std::once_flag once;
    std::call_once(once, [] {
        TestHub::server();
        DiZazaDuviri::getInstance()->getFileManager()->addFileListener(made);
    });
    return *made;
}

void FileReportForwarder::use(MediaPlayerStatusAdaptor* adaptor)
{
    std::lock_guard<std::mutex> lock(mutex_);
    adaptor_ = adaptor;
}

void FileReportForwarder::onSendFile(const std::string& file, const std::string& ofile, const std::string& deviceId)
{
    // The lock is held while forwarding, so use() waits until a report already in progress has
    // finished.
    std::lock_guard<std::mutex> lock(mutex_);
    if (adaptor_ != nullptr) {
        adaptor_->onSendFile(file, ofile, deviceId);
    }
}
