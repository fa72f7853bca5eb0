#pragma once

#include "cast/core/ZkFileInfo.h"
#include "cast/core/ZkListenerList.h"
#include "cast/file/FileProcessorListener.h"
#include "cast/file/IFileListener.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>

class FileProcessor;

// File share with a receiver: the requests go to the processor, the receiver's reports fan out to the
// application's listeners. A file the receiver offers for download reaches them only when it is plain http on
// the host last given to updateStaticHost (the connected receiver); anything else is refused and logged.
class FileManager : public FileProcessorListener, public std::enable_shared_from_this<FileManager>
{
public:
    FileManager();
    ~FileManager();

    void init();
    void addFileListener(std::shared_ptr<IFileListener> listener);

    void start();
    void setFileList(std::list<ZkFileInfo> list, std::string to);
    void sendFile(const std::string& file, const std::string& to);
    void setPreviewFile(std::string id, std::string to);
    void updateStatus(int state, std::string file, std::string to, bool isPlayer);
    void updatePosition(std::string file, std::string position, std::string to, bool isPlayer);
    void updateStaticHost(std::string host);
    // The connected receiver's host, the one other features may fetch from too; any thread.
    std::string staticHost();
    void release();

    void onSendFile(std::string file, std::string ofile, std::string deviceId) override;
    void onUpdatePlayState(std::string file, int state, std::string deviceId) override;
    void onUpdatePosition(std::string file, std::string position, std::string deviceId) override;
    void onUpdateDuration(std::string file, std::string duration, std::string deviceId) override;
    void onPreviewFile(std::string id, std::string deviceId) override;

private:
    std::shared_ptr<FileProcessor> processor_;
    ZkListenerList<IFileListener> listeners_;
    // Written on the main thread, read on the hub library's thread.
    std::string staticHost_;
    std::mutex staticHostLock_;
};
