#pragma once

// The join-code service as the simulator stands in for it: a POST route of the receivers' web server that
// answers a receiver's join code with its addresses and hotspot credentials. Tests may hold the replies and
// release them later, to send an answer after the program has given up.
#include "platform/hub/sim/SimHttpServer.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

class SimJoinCodeService
{
public:
    static constexpr const char* kPrefix = "/api/rere/v1/join/push/code/";
    // The hotspot pass phrase every simulated receiver hands out.
    static constexpr const char* kPassphrase = "simpass1";

    // The name of the present receiver with this join code; false when there is none.
    using Lookup = std::function<bool(const std::string& code, std::string& name)>;

    SimJoinCodeService(std::function<std::string()> address, Lookup lookup);
    ~SimJoinCodeService();

    // Registers the route on the server.
    void install(SimHttpServer& http);
    // While held, replies wait until releaseHeld() or stop().
    void setHolding(bool holding);
    // Sends every waiting reply; returns how many.
    int releaseHeld();
    int heldCount() const;
    // Lets every waiting reply go so the server can stop; later ones are not held.
    void stop();

    // The reply to POST of `path`, once released.
    SimHttpServer::Reply answer(const std::string& path) const;

private:
    SimHttpServer::Reply handle(const SimHttpServer::Request& request);

    std::function<std::string()> address_;
    Lookup lookup_;
    mutable std::mutex lock_;
    std::condition_variable released_;
    bool holding_ = false;
    bool stopped_ = false;
    int waiting_ = 0;
    unsigned long long releases_ = 0;
};
