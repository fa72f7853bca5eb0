#pragma once

#include "cast/core/ZkTMessageListener.h"
#include "support/CallLog.h"

#include <memory>
#include <string>

// Registered behind every processor of the server: it sees exactly the texts that no processor took.
class TailProbe : public ZkTMessageListener
{
public:
    // The process's probe, registered on first use (after the server is initialised).
    static std::shared_ptr<TailProbe> instance();

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

    // Raw texts that reached the probe since the last call.
    std::vector<std::string> take() { return reached_.take(); }

private:
    CallLog reached_;
};
