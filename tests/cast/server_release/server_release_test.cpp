// Alone in its program: it releases the process's server, which every other casting test relies on.
#include "cast/core/DiZazaDuviri.h"
#include "cast/mirror/IMirroResponseListener.h"
#include "cast/mirror/MirroControlManager.h"
#include "support/TestHub.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

namespace {

class ResponseCounter : public IMirroResponseListener
{
public:
    void onResponseMirro(bool ok) override { ok ? ++accepted : ++refused; }
    void onResponseShareItems(bool) override { }
    std::atomic<int> accepted { 0 };
    std::atomic<int> refused { 0 };
};

TEST(ServerRelease, GettersEmptyButRegisteredProcessorsKeepTheirManagers)
{
    // After release the registered processors and their managers keep each other alive until the process
    // ends, as they must for messages to go on flowing: by design, not a leak to report.
    __lsan_disable();
    TestHub::server();
    __lsan_enable();
    auto* server = DiZazaDuviri::getInstance();
    auto listener = std::make_shared<ResponseCounter>();
    server->getMirroControlManager()->addResponseListener(listener);

    server->release();

    EXPECT_FALSE(server->getMirroControlManager());
    EXPECT_FALSE(server->getDeviceManager());
    EXPECT_FALSE(server->getZkEngageManager());
    EXPECT_FALSE(server->getAirplayServer());
    TestHub::deliver(R"({"address":"mirro","action":"onResponse","data":{"result":"OK","type":"screen"}})");
    EXPECT_EQ(listener->accepted.load(), 1);
}

} // namespace
