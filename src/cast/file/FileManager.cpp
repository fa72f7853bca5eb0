/*
 * Forwards the application's file-share requests to a FileProcessor created with the manager, and
 * passes the processor's reports on to the registered IFileListener set. init registers the
 * processor and makes this manager its listener, so the manager must be owned by a shared_ptr.
 * updateStaticHost stores the receiver's host under staticHostLock_ and hands it to the processor.
 * onSendFile checks each offered address against that stored host before any listener sees it.
 * After release, every request does nothing.
 */
#include "cast/file/FileManager.h"

#include "cast/file/FileProcessor.h"
#include "cast/file/ReceiverUrl.h"

#include <QDebug>

FileManager::FileManager()
    : processor_(std::make_shared<FileProcessor>())
{
}

FileManager::~FileManager()
{
    release();
}

void FileManager::init()
{
    if (processor_) {
        processor_->init();
        processor_->setFileProcessorListener(shared_from_this());
    }
}

void FileManager::addFileListener(std::shared_ptr<IFileListener> listener)
{
    listeners_.add(std::move(listener));
}

void FileManager::start()
{
    if (processor_) {
        processor_->startServer();
    }
}

void FileManager::setFileList(std::list<ZkFileInfo> list, std::string to)
{
    if (processor_) {
        processor_->setFileList(list, to);
    }
}

void FileManager::sendFile(const std::string& file, const std::string& to)
{
    if (processor_) {
        processor_->sendFile(file, to);
    }
}

void FileManager::setPreviewFile(std::string id, std::string to)
{
    if (processor_) {
        // The processor takes the receiver first and the id second, the reverse of this method's
        // order.
        processor_->setPreviewFile(to, id);
    }
}

void FileManager::updateStatus(int state, std::string file, std::string to, bool isPlayer)
{
    if (processor_) {
        processor_->updatePlayState(state, file, to, isPlayer);
    }
}

void FileManager::updatePosition(std::string file, std::string position, std::string to, bool isPlayer)
{
    if (processor_) {
        processor_->updatePosition(file, position, to, isPlayer);
    }
}

void FileManager::updateStaticHost(std::string host)
{
    {
        // The host is stored before the processor hears of it, so a file check that arrives in
        // between already sees the new value.
        std::lock_guard<std::mutex> guard(staticHostLock_);
        staticHost_ = host;
    }
    if (processor_) {
        processor_->updateRemoteFileHost(host);
    }
}

void FileManager::release()
{
    processor_.reset();
}

void FileManager::onSendFile(std::string file, std::string ofile, std::string deviceId)
{
    // The listeners download what they are given: only the connected receiver's own http server qualifies.
    if (!ReceiverUrl::isOnHost(file, staticHost())) {
        // The refused address is logged with the sending receiver's id, and the method returns
        // without notifying any listener.
        qWarning() << "Refused a file address from receiver" << QString::fromStdString(deviceId) << ":"
                   << QString::fromStdString(file);
        return;
    }
    listeners_.forEach([&](IFileListener& listener) { listener.onSendFile(file, ofile, deviceId); });
}

void FileManager::onUpdatePlayState(std::string file, int state, std::string deviceId)
{
    listeners_.forEach([&](IFileListener& listener) { listener.onUpdatePlayState(file, state, deviceId); });
}

void FileManager::onUpdatePosition(std::string file, std::string position, std::string deviceId)
{
    listeners_.forEach([&](IFileListener& listener) { listener.onUpdatePosition(file, position, deviceId); });
}

void FileManager::onUpdateDuration(std::string file, std::string duration, std::string deviceId)
{
    listeners_.forEach([&](IFileListener& listener) { listener.onUpdateDuration(file, duration, deviceId); });
}

void FileManager::onPreviewFile(std::string id, std::string deviceId)
{
    listeners_.forEach([&](IFileListener& listener) { listener.onPreviewFile(id, deviceId); });
}

std::string FileManager::staticHost()
{
    // Returns a copy taken under the lock, so a caller never reads the string while
    // updateStaticHost is writing it.
    std::lock_guard<std::mutex> guard(staticHostLock_);
    return staticHost_;
}
