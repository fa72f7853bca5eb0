#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/ssid/ISSIDOnDecodeListener.h"
#include "cast/ssid/SSIDProcessorListener.h"

#include <memory>
#include <string>

class SSIDProcessor;

// Turns a typed upper-case code into a receiver's address through the hub library.
class SSIDManager : public SSIDProcessorListener, public std::enable_shared_from_this<SSIDManager>
{
public:
    void init();
    void addSSIDOnDecodeListener(std::shared_ptr<ISSIDOnDecodeListener> listener);

    // Asks for the address behind the code; the answer is not tied to the request.
    void SSIDDecode(const std::string& ssid, const std::string& ipLocal);

    void onDecode(const std::string& ip) override;
    void release() override;

private:
    ZkListenerList<ISSIDOnDecodeListener> listeners_;
    std::shared_ptr<SSIDProcessor> processor_;
};
