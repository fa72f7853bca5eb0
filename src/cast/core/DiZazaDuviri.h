/*
 * Declares the singleton that owns the casting managers, with forward declarations only so that
 * includers need not pull in every manager's header. Each getter hands out a copy of a shared
 * pointer, which is null before init and after release. std::shared_ptr accepts an incomplete type
 * in these members and getters, because the deleter is fixed where make_shared runs in the source
 * file.
 */
#pragma once

#include <memory>
#include <string>

class DeviceManager;
class MediaSinkManager_PC;
class ZkClientSearcher;
class ZkGroupSearcher;
class AirplayServer;
class ZkConnectorManager;
class MiracastServer;
class WebSocketServer;
class ZkAnnotationManager_PC;
class MediaSourceManager_PC;
class MediaPusherManager;
class DLNAManager;
class FileManager;
class MirroControlManager;
class ZkRemoteControlManager;
class ZkLocalRereManager;
class ZkControlManager;
class SSIDManager;
class ImageEditorManager;
class ZkEngageManager;

// The casting layer's composition root: initialises the bridge, creates every manager in a fixed order
// (which is also the order in which incoming messages are offered), and hands the managers out.
class DiZazaDuviri
{
public:
    // Always the same process-wide instance; call init on it once before using any getter.
    static DiZazaDuviri* getInstance();

    void init();
    // Forwards to the searchers and the WebSocket server; calling it before init dereferences null
    // pointers.
    void setPort(int port);
    // Reaches the searchers and the AirPlay and Miracast servers only.
    void setName(const std::string& name);
    // Drops the server's references; processors stay registered with the bridge and keep their managers.
    void release();

    // Each getter returns a copy, so the caller's reference keeps the manager alive even after
    // release resets the member.
    std::shared_ptr<DeviceManager> getDeviceManager() const { return deviceManager_; }
    std::shared_ptr<MediaSinkManager_PC> getMediaSinkManager() const { return mediaSinkManager_; }
    std::shared_ptr<ZkClientSearcher> getZkClientSearcher() const { return clientSearcher_; }
    std::shared_ptr<ZkGroupSearcher> getZkGroupSearcher() const { return groupSearcher_; }
    std::shared_ptr<AirplayServer> getAirplayServer() const { return airplayServer_; }
    std::shared_ptr<ZkConnectorManager> getZkConnectorManager() const { return connectorManager_; }
    std::shared_ptr<MiracastServer> getMiracastServer() const { return miracastServer_; }
    std::shared_ptr<WebSocketServer> getZkWebSocketServer() const { return webSocketServer_; }
    std::shared_ptr<ZkAnnotationManager_PC> getAnnotationManager() const { return annotationManager_; }
    std::shared_ptr<MediaSourceManager_PC> getMediaSourceManager() const { return mediaSourceManager_; }
    std::shared_ptr<MediaPusherManager> getMediaPusherManager() const { return mediaPusherManager_; }
    std::shared_ptr<DLNAManager> getDLNAManager() const { return dlnaManager_; }
    std::shared_ptr<FileManager> getFileManager() const { return fileManager_; }
    std::shared_ptr<MirroControlManager> getMirroControlManager() const { return mirroControlManager_; }
    std::shared_ptr<ZkRemoteControlManager> getRemoteControlManager() const { return remoteControlManager_; }
    std::shared_ptr<ZkLocalRereManager> getZkLocalRereManager() const { return localRereManager_; }
    std::shared_ptr<ZkControlManager> getZkControlManager() const { return controlManager_; }
    std::shared_ptr<SSIDManager> getSSIDManager() const { return ssidManager_; }
    std::shared_ptr<ImageEditorManager> getImageEditorManager() const { return imageEditorManager_; }
    std::shared_ptr<ZkEngageManager> getZkEngageManager() const { return engageManager_; }

private:
    // Each member holds one strong reference set by init; they are declared in the order init
    // creates them, apart from the media source and annotation managers, which init creates in the
    // other order.
    std::shared_ptr<DeviceManager> deviceManager_;
    std::shared_ptr<MediaSinkManager_PC> mediaSinkManager_;
    std::shared_ptr<ZkClientSearcher> clientSearcher_;
    std::shared_ptr<ZkGroupSearcher> groupSearcher_;
    std::shared_ptr<AirplayServer> airplayServer_;
    std::shared_ptr<ZkConnectorManager> connectorManager_;
    std::shared_ptr<MiracastServer> miracastServer_;
    std::shared_ptr<WebSocketServer> webSocketServer_;
    std::shared_ptr<ZkAnnotationManager_PC> annotationManager_;
    std::shared_ptr<MediaSourceManager_PC> mediaSourceManager_;
    std::shared_ptr<MediaPusherManager> mediaPusherManager_;
    std::shared_ptr<DLNAManager> dlnaManager_;
    std::shared_ptr<FileManager> fileManager_;
    std::shared_ptr<MirroControlManager> mirroControlManager_;
    std::shared_ptr<ZkRemoteControlManager> remoteControlManager_;
    std::shared_ptr<ZkLocalRereManager> localRereManager_;
    std::shared_ptr<ZkControlManager> controlManager_;
    std::shared_ptr<SSIDManager> ssidManager_;
    std::shared_ptr<ImageEditorManager> imageEditorManager_;
    std::shared_ptr<ZkEngageManager> engageManager_;
};
