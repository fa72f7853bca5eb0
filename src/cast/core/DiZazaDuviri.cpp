/*
 * Builds the casting layer once per process: the bridge is initialised first, then each manager is
 * created and initialised in a fixed sequence and kept by a strong reference. Port and name
 * settings are pushed into the managers that advertise or serve. release drops these references.
 * Any other holder, including the bridge's listener list, keeps a manager alive after that.
 */
#include "cast/core/DiZazaDuviri.h"

#include "cast/annotation/ZkAnnotationManager_PC.h"
#include "cast/connector/ZkConnectorManager.h"
#include "cast/control/ZkControlManager.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/device/DeviceManager.h"
#include "cast/dlna/DLNAManager.h"
#include "cast/engage/ZkEngageManager.h"
#include "cast/file/FileManager.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "cast/mediasink/MediaSinkManager_PC.h"
#include "cast/mediasource/MediaSourceManager_PC.h"
#include "cast/mirror/MirroControlManager.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "cast/search/ZkClientSearcher.h"
#include "cast/search/ZkGroupSearcher.h"
#include "cast/service/AirplayServer.h"
#include "cast/service/MiracastServer.h"
#include "cast/service/WebSocketServer.h"
#include "cast/ssid/SSIDManager.h"

// A function-local static is built on the first call, and C++11 makes that construction
// thread-safe; the same address is returned every time.
DiZazaDuviri* DiZazaDuviri::getInstance()
{
    static DiZazaDuviri instance;
    return &instance;
}

void DiZazaDuviri::init()
{
    // The bridge's device exists before any manager is made, so a manager that sends during its
    // own init has somewhere to send.
    DiZazaDuviriCore::getInstance()->init();

    // Creation order is offer order: each processor registers with the bridge as its manager initialises.
    deviceManager_ = std::make_shared<DeviceManager>();
    deviceManager_->init();
    // The media sink manager is given the device manager, which is why the device manager must be
    // created and initialised before it.
    mediaSinkManager_ = std::make_shared<MediaSinkManager_PC>(deviceManager_);
    mediaSinkManager_->init();
    clientSearcher_ = std::make_shared<ZkClientSearcher>();
    clientSearcher_->init();
    groupSearcher_ = std::make_shared<ZkGroupSearcher>();
    groupSearcher_->init();
    airplayServer_ = std::make_shared<AirplayServer>();
    airplayServer_->init();
    connectorManager_ = std::make_shared<ZkConnectorManager>();
    connectorManager_->init();
    miracastServer_ = std::make_shared<MiracastServer>();
    miracastServer_->init();
    webSocketServer_ = std::make_shared<WebSocketServer>();
    webSocketServer_->init();
    mediaSourceManager_ = std::make_shared<MediaSourceManager_PC>();
    mediaSourceManager_->init();
    mediaPusherManager_ = std::make_shared<MediaPusherManager>();
    mediaPusherManager_->init();
    annotationManager_ = std::make_shared<ZkAnnotationManager_PC>();
    annotationManager_->init();
    dlnaManager_ = std::make_shared<DLNAManager>();
    dlnaManager_->init();
    fileManager_ = std::make_shared<FileManager>();
    fileManager_->init();
    controlManager_ = std::make_shared<ZkControlManager>();
    controlManager_->init();
    mirroControlManager_ = std::make_shared<MirroControlManager>();
    mirroControlManager_->init();
    remoteControlManager_ = std::make_shared<ZkRemoteControlManager>();
    remoteControlManager_->init();
    localRereManager_ = std::make_shared<ZkLocalRereManager>();
    localRereManager_->init();
    ssidManager_ = std::make_shared<SSIDManager>();
    ssidManager_->init();
    imageEditorManager_ = std::make_shared<ImageEditorManager>();
    imageEditorManager_->init();
    engageManager_ = std::make_shared<ZkEngageManager>();
    engageManager_->init();
}

// Must only run after init; before it, or after release, the searcher and server pointers are
// null.
void DiZazaDuviri::setPort(int port)
{
    // The same port reaches both searchers and the WebSocket server.
    clientSearcher_->setPort(port);
    groupSearcher_->setPort(port);
    webSocketServer_->setPort(port);
}

// Needs init first, like setPort.
void DiZazaDuviri::setName(const std::string& name)
{
    // Only the two searchers and the AirPlay and Miracast servers carry the name; the WebSocket
    // server is not told.
    clientSearcher_->setName(name);
    groupSearcher_->setName(name);
    airplayServer_->setName(name);
    miracastServer_->setName(name);
}

// Resetting only drops this object's reference, so managers handed out earlier through the getters
// stay alive with their holders.
void DiZazaDuviri::release()
{
    deviceManager_.reset();
    mediaSinkManager_.reset();
    clientSearcher_.reset();
    groupSearcher_.reset();
    airplayServer_.reset();
    connectorManager_.reset();
    miracastServer_.reset();
    webSocketServer_.reset();
    annotationManager_.reset();
    mediaSourceManager_.reset();
    mediaPusherManager_.reset();
    dlnaManager_.reset();
    fileManager_.reset();
    mirroControlManager_.reset();
    remoteControlManager_.reset();
    localRereManager_.reset();
    controlManager_.reset();
    ssidManager_.reset();
    imageEditorManager_.reset();
    engageManager_.reset();
}
