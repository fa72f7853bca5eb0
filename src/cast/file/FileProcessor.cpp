/*
 * Builds outgoing "file" module messages from the application's calls and decodes the receiver's
 * file reports into listener calls. Each request becomes a ZkMessage with its action name, plus a
 * "to" target where it has one, and goes to the hub singleton as text. init registers this
 * processor with the hub under the module name, so it needs a shared_ptr owner first. Incoming
 * reports reach the listener only while one is set, and release clears it. Each report is passed
 * on only when all of its keys can be read.
 */
#include "cast/file/FileProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

namespace {
void send(const ZkMessage& message)
{
    // Every outgoing request goes through here in the message's text form.
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}
} // namespace

void FileProcessor::init()
{
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns this processor.
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void FileProcessor::setFileProcessorListener(std::shared_ptr<FileProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void FileProcessor::release()
{
    // After this, incoming reports stop at the listener check in onZkTMessage.
    listener_.reset();
}

void FileProcessor::startServer()
{
    send(ZkMessage(kModule, "start"));
}

void FileProcessor::setFileList(std::list<ZkFileInfo> list, std::string to)
{
    ZkMessage message(kModule, "setFileList");
    message.addData("to", to);
    message.addData("list", list);
    send(message);
}

void FileProcessor::sendFile(const std::string& file, const std::string& to)
{
    ZkMessage message(kModule, "sendFile");
    message.addData("to", to);
    message.addData("file", file);
    // The same path goes out under both file and ofile, the pair that onSendFile reports read
    // back.
    message.addData("ofile", file);
    send(message);
}

void FileProcessor::setPreviewFile(std::string to, std::string id)
{
    ZkMessage message(kModule, "setPreviewFile");
    message.addData("to", to);
    message.addData("id", id);
    send(message);
}

void FileProcessor::updatePlayState(int state, std::string file, std::string to, bool isPlayer)
{
    ZkMessage message(kModule, "updatePlayState");
    message.addData("to", to);
    message.addData("file", file);
    message.addData("state", state);
    message.addData("isPlayer", isPlayer);
    send(message);
}

void FileProcessor::updatePosition(std::string file, std::string position, std::string to, bool isPlayer)
{
    ZkMessage message(kModule, "updatePosition");
    message.addData("to", to);
    message.addData("file", file);
    message.addData("position", position);
    message.addData("isPlayer", isPlayer);
    send(message);
}

void FileProcessor::updateRemoteFileHost(std::string host)
{
    ZkMessage message(kModule, "updateStaticHost");
    // Sent as action updateStaticHost, with the host under both the updateStaticHost and host
    // keys.
    message.addData("updateStaticHost", host);
    message.addData("host", host);
    send(message);
}

bool FileProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = listener_.get();
    // Without a listener the message is not decoded at all.
    if (!listener) {
        return false;
    }
    std::string file;
    std::string deviceId;
    if (action == "onSendFile") {
        std::string ofile;
        // A report whose keys can't all be read is dropped without any listener call.
        if (ZkData::get(data, "file", file) && ZkData::get(data, "ofile", ofile)
            && ZkData::get(data, "deviceId", deviceId)) {
            listener->onSendFile(file, ofile, deviceId);
        }
    } else if (action == "onUpdatePlayState") {
        int state = 0;
        // state starts at 0, but it is only passed on when the read succeeds.
        if (ZkData::get(data, "file", file) && ZkData::get(data, "state", state)
            && ZkData::get(data, "deviceId", deviceId)) {
            listener->onUpdatePlayState(file, state, deviceId);
        }
    } else if (action == "onUpdatePosition") {
        onUpdatePosition(*listener, data);
    } else if (action == "onPreviewFile") {
        std::string id;
        if (ZkData::get(data, "id", id) && ZkData::get(data, "deviceId", deviceId)) {
            listener->onPreviewFile(id, deviceId);
        }
    }
    // Never taken: later processors see every "file" text too.
    return false;
}

void FileProcessor::onUpdatePosition(FileProcessorListener& listener, const rapidjson::Value& data)
{
    // One action carries either a duration or a position; a non-empty duration wins.
    std::string duration;
    std::string file;
    std::string deviceId;
    // If opt fails, nothing is reported at all, even when a position is present.
    if (!ZkData::opt(data, "duration", duration)) {
        return;
    }
    // Example: duration "95000" calls onUpdateDuration and ignores any position; duration "" goes
    // on to read file, position and deviceId.
    if (!duration.empty()) {
        if (ZkData::get(data, "file", file) && ZkData::get(data, "deviceId", deviceId)) {
            listener.onUpdateDuration(file, duration, deviceId);
        }
        return;
    }
    std::string position;
    if (ZkData::get(data, "file", file) && ZkData::get(data, "position", position)
        && ZkData::get(data, "deviceId", deviceId)) {
        listener.onUpdatePosition(file, position, deviceId);
    }
}
