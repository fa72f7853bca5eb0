#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/localcast/IZkLocalRereListener.h"
#include "cast/localcast/IZkLocalRereProcessorListener.h"

#include <memory>
#include <string>

class ZkLocalRereProcessor;

// Local cast: asks the connected receiver for permission before its screen is shown on this computer.
class ZkLocalRereManager : public IZkLocalRereProcessorListener, public std::enable_shared_from_this<ZkLocalRereManager>
{
public:
    void init();
    void addLocalRereListener(std::shared_ptr<IZkLocalRereListener> listener);

    void requestLocalRere(std::string deviceId);

    // Below 1 means viewing is refused.
    void onResponse(int result) override;

private:
    ZkListenerList<IZkLocalRereListener> listeners_;
    std::shared_ptr<ZkLocalRereProcessor> processor_;
};
