#pragma once

// The file manager keeps its listeners for the process: this one, registered once, hands each received file to
// the status adaptor of the running test.
#include "cast/file/IFileListener.h"

#include <mutex>
#include <string>

class MediaPlayerStatusAdaptor;

class FileReportForwarder : public IFileListener
{
public:
    // The one forwarder, registered with the file manager (and the recording hub up) on first use.
    static FileReportForwarder& instance();

    // Null: reports go nowhere.
    void use(MediaPlayerStatusAdaptor* adaptor);

    void onSendFile(const std::string& file, const std::string& ofile, const std::string& deviceId) override;
    void onUpdatePlayState(std::string, int, std::string) override { }
    void onUpdatePosition(std::string, std::string, std::string) override { }
    void onUpdateDuration(std::string, std::string, std::string) override { }
    void onPreviewFile(const std::string&, std::string) override { }

private:
    std::mutex mutex_;
    MediaPlayerStatusAdaptor* adaptor_ = nullptr;
};
