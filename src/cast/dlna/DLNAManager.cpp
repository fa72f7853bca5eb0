/*
 * Relays each renderer-control action from the DLNA processor to every registered DLNAListener,
 * passing the by-value strings on as const references. init must run on a manager owned by a
 * shared_ptr, because it hands shared_from_this to the processor after registering it. release and
 * the destructor drop the processor and clear the listener list.
 */
#include "cast/dlna/DLNAManager.h"

#include "cast/dlna/DLNAProcessor.h"

DLNAManager::~DLNAManager()
{
    release();
}

void DLNAManager::init()
{
    processor_ = std::make_shared<DLNAProcessor>();
    processor_->init();
    processor_->setDLNAProcessorListener(shared_from_this());
}

void DLNAManager::addDLNAListener(std::shared_ptr<DLNAListener> listener)
{
    listeners_.add(std::move(listener));
}

void DLNAManager::release()
{
    processor_.reset();
    listeners_.clear();
}

void DLNAManager::onSetAVTransportURI(std::string uri, std::string contentFormat)
{
    listeners_.forEach([&](DLNAListener& listener) { listener.onSetAVTransportURI(uri, contentFormat); });
}

void DLNAManager::onPlay()
{
    listeners_.forEach([](DLNAListener& listener) { listener.onPlay(); });
}

void DLNAManager::onPause()
{
    listeners_.forEach([](DLNAListener& listener) { listener.onPause(); });
}

// Forwarded like the other actions, although the processor never calls it.
void DLNAManager::onReserved()
{
    listeners_.forEach([](DLNAListener& listener) { listener.onReserved(); });
}

void DLNAManager::onStop()
{
    listeners_.forEach([](DLNAListener& listener) { listener.onStop(); });
}

void DLNAManager::onSeek(std::string target)
{
    listeners_.forEach([&](DLNAListener& listener) { listener.onSeek(target); });
}
