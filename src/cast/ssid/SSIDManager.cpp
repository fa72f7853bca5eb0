/*
 * Sends "decode" requests on the "ssid_gen" module straight through the bridge, while the
 * SSIDProcessor it creates receives the answers and calls back onDecode. onDecode passes the
 * address to every added listener. init hands shared_from_this to the processor, so the manager
 * must already be owned by a shared_ptr.
 */
#include "cast/ssid/SSIDManager.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"
#include "cast/ssid/SSIDProcessor.h"

void SSIDManager::init()
{
    // A processor already set is kept; registration comes before the listener is handed over.
    if (processor_) {
        return;
    }
    processor_ = std::make_shared<SSIDProcessor>();
    processor_->init();
    processor_->setSSIDProcessorListener(shared_from_this());
}

void SSIDManager::addSSIDOnDecodeListener(std::shared_ptr<ISSIDOnDecodeListener> listener)
{
    listeners_.add(std::move(listener));
}

void SSIDManager::SSIDDecode(const std::string& ssid, const std::string& ipLocal)
{
    // Sent whether or not init has run; without a processor nobody receives the answer.
    ZkMessage message(SSIDProcessor::kModule, "decode");
    message.addData("ip_local", ipLocal);
    message.addData("ssid", ssid);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void SSIDManager::onDecode(const std::string& ip)
{
    // Every listener gets the same address.
    listeners_.forEach([&](ISSIDOnDecodeListener& listener) { listener.onDecode(ip); });
}

void SSIDManager::release()
{
    // Also reached as the listener callback from SSIDProcessor::release, which has already emptied
    // its slot before calling here.
    processor_.reset();
}
