#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/dlna/DLNAListener.h"
#include "cast/dlna/DLNAProcessorListener.h"

#include <memory>
#include <string>

class DLNAProcessor;

// Fans the hub library's renderer-control actions out to the application's renderers.
class DLNAManager : public DLNAProcessorListener, public std::enable_shared_from_this<DLNAManager>
{
public:
    ~DLNAManager();

    void init();
    void addDLNAListener(std::shared_ptr<DLNAListener> listener);
    // Drops the processor and every listener.
    void release();

    void onSetAVTransportURI(std::string uri, std::string contentFormat) override;
    void onPlay() override;
    void onPause() override;
    void onReserved() override;
    void onStop() override;
    void onSeek(std::string target) override;

private:
    std::shared_ptr<DLNAProcessor> processor_;
    ZkListenerList<DLNAListener> listeners_;
};
