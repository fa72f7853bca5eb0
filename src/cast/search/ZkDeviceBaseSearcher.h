#pragma once

#include "cast/search/IDeviceProcessorSearcherListener.h"
#include "cast/search/IDeviceSearchedListener.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ZkDeviceSearcherProcessor;

// A discovery searcher for one service type: starts the browse and hands every result not announced under
// this computer's own name to the application.
class ZkDeviceBaseSearcher : public IDeviceProcessorSearcherListener,
                             public std::enable_shared_from_this<ZkDeviceBaseSearcher>
{
public:
    void init();
    // Leaves its processor, dropping it once no searcher is left on it; must run while still owned.
    void release();

    void setName(const std::string& name);
    void setPort(int port);
    std::string name() const;
    int port() const;

    void addSearchListener(std::shared_ptr<IDeviceSearchedListener> listener);
    void startSearch();
    // There is no stop message: a restart is one more search.
    void stopSearch() { }

    void onSearched(const SearchedDevice& device) override;

private:
    // The own name is compared on hub threads while the main thread may rename: both under lock_.
    std::string name_;
    int port_ = 0;
    std::vector<std::shared_ptr<IDeviceSearchedListener>> listeners_;
    std::shared_ptr<ZkDeviceSearcherProcessor> processor_;
    mutable std::mutex lock_;
};
