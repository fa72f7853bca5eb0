/*
 * Implements nine listener interfaces and writes each callback except release() as one short text
 * line on a shared EventTrail. It keeps no other state, so the order of lines on the trail is the
 * order in which the callbacks ran. Each method joins its arguments with spaces after a fixed lead
 * phrase. Tests compare against these phrases, such as "can view" or "mirror answer yes", so
 * changing a word changes what every test must expect.
 */
#pragma once

// The application's side of the session features in an end-to-end test: every callback becomes one line on
// the shared trail, so a test asserts what the listeners heard and in which order.
#include "cast/connector/IZkConnectorListener.h"
#include "cast/connector/ZkConnectorClient.h"
#include "cast/control/IZkControlListener.h"
#include "cast/device/IDeviceListener.h"
#include "cast/engage/IZkEngageListener.h"
#include "cast/localcast/IZkLocalRereListener.h"
#include "cast/mirror/IMirroRequestListener.h"
#include "cast/mirror/IMirroResponseListener.h"
#include "cast/search/IDeviceSearchedListener.h"
#include "cast/ssid/ISSIDOnDecodeListener.h"
#include "support/EventTrail.h"

#include <memory>
#include <string>

class SessionRecorder : public IDeviceSearchedListener,
                        public IDeviceListener,
                        public IZkConnectorListener,
                        public IMirroRequestListener,
                        public IMirroResponseListener,
                        public IZkControlListener,
                        public ISSIDOnDecodeListener,
                        public IZkLocalRereListener,
                        public IZkEngageListener
{
public:
    // The trail is shared: the managers keep their listeners for the life of the process.
    explicit SessionRecorder(std::shared_ptr<EventTrail> trail)
        : trail_(std::move(trail))
    {
    }

    // Writes nothing, so a release adds no line to the trail and does not shift the lines tests
    // count.
    void release() override { }
    void onDeviceSearched(SearchedDevice device) override
    {
        // Fields are joined with spaces, and ip and port are joined with a colon. Port 9100 on
        // some ip appears as ip:9100.
        trail_->add("searched " + device.action + " " + device.name + " " + device.ip + ":"
            + std::to_string(device.port) + " " + device.protol + " " + device.sn);
    }

    void onDeviceAdded(Device device) override
    {
        // The device type is an integer turned into decimal text, so the line shows a number
        // rather than a name.
        trail_->add("device added " + device.deviceId + " " + std::to_string(device.type) + " " + device.name + " "
            + device.platform);
    }
    void onDeviceRemoved(Device device) override
    {
        trail_->add("device removed " + device.deviceId + " " + device.name);
    }
    void onGetDescription(std::string deviceName, std::string ip, int port, std::string sn) override
    {
        trail_->add("description " + deviceName + " " + ip + ":" + std::to_string(port) + " " + sn);
    }
    // Records the name and id that the code check was asked for, in that order.
    void onNeedCheckSSID(std::string name, std::string id) override { trail_->add("code asked " + name + " " + id); }

    void onConnected(std::shared_ptr<ZkConnectorClient> client) override
    {
        // The connect line carries both the device id and the client's own id. The disconnect and
        // failure lines carry only the client id, which the media tests match with
        // connector->getId().
        trail_->add("connected " + client->getDeviceId() + " " + client->getId());
    }
    void onDisconnect(std::shared_ptr<ZkConnectorClient> client) override
    {
        trail_->add("disconnected " + client->getId());
    }
    void onConnectedFailed(std::shared_ptr<ZkConnectorClient> client) override
    {
        trail_->add("connect failed " + client->getId());
    }

    void onRequestMirro(const std::string& deviceName, const std::string& deviceId, const std::string& connId) override
    {
        trail_->add("mirror asked " + deviceName + " " + deviceId + " " + connId);
    }
    void onInviteMirro(const std::string& deviceName, const std::string& deviceId, const std::string& connId,
        const std::string& from) override
    {
        // The from argument is appended last, after the connection id, so invite lines have one
        // more field than request lines.
        trail_->add("mirror invited " + deviceName + " " + deviceId + " " + connId + " " + from);
    }
    void onCancelRequest(const std::string& name, const std::string& deviceId) override
    {
        trail_->add("mirror withdrawn " + name + " " + deviceId);
    }
    // std::string wraps the literal so that + concatenates text instead of adding to a char
    // pointer. The same applies to the share answer below.
    void onResponseMirro(bool ok) override { trail_->add(std::string("mirror answer ") + (ok ? "yes" : "no")); }
    void onResponseShareItems(bool ok) override { trail_->add(std::string("share answer ") + (ok ? "yes" : "no")); }

    void onResponse(std::string result, int mode) override
    {
        // The mode is appended as decimal text after the result string.
        trail_->add("control answer " + result + " " + std::to_string(mode));
    }
    void onModeratorGranted() override { trail_->add("moderator granted"); }
    void onModeratorCleared() override { trail_->add("moderator cleared"); }

    void onDecode(const std::string& ip) override { trail_->add("decoded " + ip); }
    void onCanView() override { trail_->add("can view"); }
    void onCannotView() override { trail_->add("cannot view"); }
    // An empty room id still produces a line, "room " with a trailing space.
    void onGetRoomId(std::string roomId) override { trail_->add("room " + roomId); }

private:
    // The only state. It is shared with whoever created the recorder and read back by the tests.
    std::shared_ptr<EventTrail> trail_;
};
