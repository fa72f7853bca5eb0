/*
 * Encodes the application's image player requests as "imageplayer" module messages and decodes the
 * receiver's replies into listener calls. Most requests use ZkMessage. The two that carry an
 * array, setImageList and startCompare, are written with raw rapidjson through sendList. Incoming
 * messages are handled only when a listener is set and a deviceId is present, and are then split
 * by action. A cropped image is checked against the receiver's own host before it is reported.
 * init registers under a key that differs from the module name and needs a shared_ptr owner.
 */
#include "cast/imageplayer/ImageEditorProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"
#include "cast/file/ReceiverUrl.h"

#include <QDebug>
#include <cfloat>
#include <cmath>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {
// The registration key; the handler itself answers to kModule.
constexpr const char* kRegistrationKey = "imageEditor";
// Starting capacity of the output buffer; rapidjson grows it as needed.
constexpr size_t kListBufferBytes = 256;
// Starting capacity of the writer's nesting stack; it also grows as needed.
constexpr unsigned kListNestingLevels = 32;

rapidjson::Value wholeText(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    // Copies the string with its explicit length into the document's allocator, so the value keeps
    // embedded zero bytes and outlives text.
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// Writes {"address":"imageplayer","action":…,"data":{"to":…,"list":…}} and sends it.
void sendList(const char* action, const std::string& to, rapidjson::Value& list, rapidjson::Document& document)
{
    auto& allocator = document.GetAllocator();
    // Resets the document to an empty object before filling it.
    document.SetObject();
    document.AddMember("address", rapidjson::StringRef(ImageEditorProcessor::kModule), allocator);
    document.AddMember("action", rapidjson::StringRef(action), allocator);
    rapidjson::Value data(rapidjson::kObjectType);
    data.AddMember("to", wholeText(to, allocator), allocator);
    // AddMember moves list into the document and leaves the caller's value null; callers build it
    // with this document's allocator so its strings stay alive.
    data.AddMember("list", list, allocator);
    document.AddMember("data", data, allocator);
    rapidjson::StringBuffer buffer(nullptr, kListBufferBytes);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer, nullptr, kListNestingLevels);
    // Sent only when writing completes; a failed write sends nothing and reports nothing.
    if (document.Accept(writer)) {
        DiZazaDuviriCore::getInstance()->sendMessage(std::string(buffer.GetString(), buffer.GetSize()));
    }
}

// Any JSON number that a float can hold; beyond that the value is as unusable as a missing one.
bool readFloat(const rapidjson::Value& data, const char* key, float& out)
{
    double wide = 0;
    // Example: 2.5 becomes 2.5f; 1e39 is finite but above FLT_MAX (about 3.4e38), so it is
    // rejected like a missing key.
    if (!ZkData::get(data, key, wide) || !std::isfinite(wide) || std::fabs(wide) > FLT_MAX) {
        return false;
    }
    out = static_cast<float>(wide);
    return true;
}

void trace(const std::string& raw)
{
    // Logs the whole raw text for the actions that call it.
    qDebug().noquote() << QString::fromStdString("message:::::" + raw);
}
} // namespace

void ImageEditorProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kRegistrationKey, shared_from_this());
}

void ImageEditorProcessor::setFileProcessorListener(std::shared_ptr<ImageEditorProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void ImageEditorProcessor::release()
{
    listener_.reset();
}

void ImageEditorProcessor::setImageList(std::string to, std::list<image> images)
{
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    // Each image becomes an {id,url,name} object in list order; an empty list sends an empty
    // array.
    for (const auto& entry : images) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("id", wholeText(entry.id, allocator), allocator);
        item.AddMember("url", wholeText(entry.url, allocator), allocator);
        item.AddMember("name", wholeText(entry.name, allocator), allocator);
        list.PushBack(item, allocator);
    }
    sendList("setImageList", to, list, document);
}

void ImageEditorProcessor::PreviewImage(std::string to, std::string id)
{
    ZkMessage message(kModule, "setPreviewImage");
    message.addData("to", to);
    message.addData("id", id);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void ImageEditorProcessor::updateImageOperation(std::string to, ImageInfo::Operation operation)
{
    if (!std::isfinite(operation.zoom) || !std::isfinite(operation.x) || !std::isfinite(operation.y)) {
        qWarning() << "Image operation not sent: zoom" << operation.zoom << "x" << operation.x << "y" << operation.y;
        return;
    }
    ZkMessage message(kModule, "setImageOperation");
    message.addData("to", to);
    message.addData("id", to);
    auto& allocator = message.allocator();
    rapidjson::Value position(rapidjson::kObjectType);
    // Widened to double for the JSON writer; this outgoing object spells the point key position.
    position.AddMember("x", static_cast<double>(operation.x), allocator);
    position.AddMember("y", static_cast<double>(operation.y), allocator);
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("direction", operation.direction, allocator);
    object.AddMember("zoom", static_cast<double>(operation.zoom), allocator);
    object.AddMember("position", position, allocator);
    message.addObjectData("operation", object);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void ImageEditorProcessor::startCompare(std::string to, std::list<std::string> ids)
{
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& id : ids) {
        list.PushBack(wholeText(id, allocator), allocator);
    }
    sendList("startCompare", to, list, document);
}

void ImageEditorProcessor::cropImage(std::string to, std::string id, std::string cropPath)
{
    ZkMessage message(kModule, "cropImage");
    message.addData("to", to);
    message.addData("id", id);
    message.addData("cropPath", cropPath);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void ImageEditorProcessor::shutdown(std::string to)
{
    sendToOnly("shutdown", to);
}

void ImageEditorProcessor::endCompare(std::string to)
{
    sendToOnly("endCompare", to);
}

void ImageEditorProcessor::sendToOnly(const char* action, const std::string& to)
{
    ZkMessage message(kModule, action);
    message.addData("to", to);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

bool ImageEditorProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string& raw)
{
    // A foreign module and a missing listener both end in the early return below, as does a
    // message without deviceId.
    auto listener = isModule(address, kModule) ? listener_.get() : nullptr;
    std::string deviceId;
    // Every action reports a deviceId, so it is read once here; without it nothing is dispatched.
    if (!listener || !ZkData::get(data, "deviceId", deviceId)) {
        return false;
    }
    // first and second are reused by whichever action matches, and their meaning depends on it.
    std::string first;
    std::string second;
    if (action == "onGetImageList") {
        if (ZkData::get(data, "list", first) && ZkData::get(data, "host", second)) {
            listener->onGetImageList(deviceId, first, second);
        }
    } else if (action == "onPreviewImage") {
        if (ZkData::get(data, "id", first)) {
            listener->onPreviewImage(deviceId, first);
        }
    } else if (action == "onUpdateImage") {
        trace(raw);
        onUpdateImage(*listener, deviceId, data);
    } else if (action == "onStartCompare") {
        onStartCompare(*listener, deviceId, data);
    } else if (action == "onShutDown") {
        trace(raw);
        listener->onShutDown(deviceId);
    } else if (action == "onEndCompare") {
        trace(raw);
        listener->onEndCompare(deviceId);
    } else if (action == "onCropImage") {
        trace(raw);
        onCropImage(*listener, deviceId, data);
    }
    // Never taken: later processors see every "imageplayer" text too.
    return false;
}

void ImageEditorProcessor::onUpdateImage(
    ImageEditorProcessorListener& listener, const std::string& deviceId, const rapidjson::Value& data)
{
    const rapidjson::Value* operation = ZkData::find(data, "operation");
    // operation must be a JSON object; anything else drops the update.
    if (operation == nullptr || !operation->IsObject()) {
        return;
    }
    ImageInfo::Operation view;
    // Incoming operations spell the point "postion".
    const rapidjson::Value* point = ZkData::find(*operation, "postion");
    // All four values must read; a rejected float drops the whole update instead of sending a
    // partial view.
    if (!ZkData::get(*operation, "direction", view.direction) || !readFloat(*operation, "zoom", view.zoom)
        || point == nullptr || !readFloat(*point, "x", view.x) || !readFloat(*point, "y", view.y)) {
        return;
    }
    listener.onUpdateImage(deviceId, view);
}

void ImageEditorProcessor::onStartCompare(
    ImageEditorProcessorListener& listener, const std::string& deviceId, const rapidjson::Value& data)
{
    const rapidjson::Value* list = ZkData::find(data, "list");
    if (list == nullptr || !list->IsArray()) {
        return;
    }
    std::list<std::string> ids;
    // Example: ["a",3,"b"] yields a and b; non-strings are skipped, and an empty array still calls
    // onStartCompare with no ids.
    for (const auto& element : list->GetArray()) {
        if (element.IsString()) {
            ids.emplace_back(element.GetString());
        }
    }
    listener.onStartCompare(deviceId, ids);
}

void ImageEditorProcessor::onCropImage(
    ImageEditorProcessorListener& listener, const std::string& deviceId, const rapidjson::Value& data)
{
    image cropped;
    std::string path;
    std::string host;
    if (!ZkData::get(data, "id", cropped.id) || !ZkData::has(data, "MapCropPath")
        || !ZkData::get(data, "MapCropPath", path) || !ZkData::get(data, "host", host)) {
        return;
    }
    // The receiver names its own host; the path must not lead anywhere else.
    cropped.url = "http://" + host + ":" + path;
    if (!ReceiverUrl::isOnHost(cropped.url, host)) {
        qWarning() << "Refused a cropped image address from receiver" << QString::fromStdString(deviceId) << ":"
                   << QString::fromStdString(cropped.url);
        return;
    }
    // Goes out through the image overload with id and url set and an empty name.
    listener.onUpdateImage(deviceId, cropped);
}
