/*
 * Tests the process-wide VirtualDisplayFacade through createVirtualDisplay and
 * destroyVirtualDisplay against a counting fake backend, and an extendScreenManager built without
 * a script. Because the facade is a single shared instance, each fixture test installs a fresh
 * fake in SetUp and clears the backend in TearDown. The tests expect create to return the existing
 * display while one exists, destroy to do nothing without one, a failed creation to report 0, and
 * a new backend to remove the old display.
 */
#include "media/capture/VirtualDisplayFacade.h"
#include "media/capture/extendScreenManager.h"
#include "support/FakeVirtualDisplay.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

class VirtualDisplayFacadeTest : public ::testing::Test
{
protected:
    void SetUp() override { VirtualDisplayFacade::instance()->setBackend(display_); }
    void TearDown() override { VirtualDisplayFacade::instance()->setBackend(nullptr); }

    std::shared_ptr<FakeVirtualDisplay> display_ = std::make_shared<FakeVirtualDisplay>();
};

TEST_F(VirtualDisplayFacadeTest, CreatingTwiceGivesTheSameDisplay)
{
    const uint32_t first = createVirtualDisplay();
    EXPECT_EQ(first, FakeVirtualDisplay::kDisplayId);
    EXPECT_EQ(createVirtualDisplay(), first);
    EXPECT_EQ(display_->createdCount(), 1);
}

TEST_F(VirtualDisplayFacadeTest, DestroyWithoutADisplayDoesNothingAndCreateAfterDestroyMakesANewOne)
{
    destroyVirtualDisplay();
    EXPECT_EQ(display_->removedCount(), 0);
    createVirtualDisplay();
    destroyVirtualDisplay();
    destroyVirtualDisplay();
    EXPECT_EQ(display_->removedCount(), 1);
    EXPECT_FALSE(VirtualDisplayFacade::instance()->exists());
    EXPECT_NE(createVirtualDisplay(), 0u);
    EXPECT_EQ(display_->createdCount(), 2);
}

TEST_F(VirtualDisplayFacadeTest, AFailedCreationReportsZero)
{
    display_->setFailCreate(true);
    EXPECT_EQ(createVirtualDisplay(), 0u);
    EXPECT_FALSE(VirtualDisplayFacade::instance()->exists());
}

TEST_F(VirtualDisplayFacadeTest, ConcurrentCreatesAndRemovesStayConsistent)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Threads start at alternating parity, so creates and destroys interleave across 2000
        // calls in all.
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                if ((i + t) % 2 == 0) {
                    createVirtualDisplay();
                } else {
                    destroyVirtualDisplay();
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Whatever the interleaving, the fake's counts must leave at most one display alive, agreeing
    // with exists().
    const int alive = display_->createdCount() - display_->removedCount();
    EXPECT_EQ(alive, display_->exists() ? 1 : 0);
}

TEST_F(VirtualDisplayFacadeTest, ReplacingTheBackendRemovesTheOldDisplay)
{
    createVirtualDisplay();
    auto next = std::make_shared<FakeVirtualDisplay>();
    VirtualDisplayFacade::instance()->setBackend(next);
    EXPECT_FALSE(display_->exists());
    EXPECT_FALSE(VirtualDisplayFacade::instance()->exists());
}

TEST(ExtendScreenManager, WithoutAScriptEveryOperationFailsAndRunsNothing)
{
    extendScreenManager manager(nullptr);
    // The driver folder path is still derived without a script.
    EXPECT_TRUE(manager.driverFolder().endsWith(QStringLiteral("/usbmmidd_v2/")));
    EXPECT_FALSE(manager.openExtendScreen());
    EXPECT_FALSE(manager.closeExtendScreen());
}

} // namespace
