// The progress animation beside "Available devices": it plays while a search round is on and the page is on
// screen, and stands still (hidden) otherwise, so an idle page wakes nobody.
#include "screens/connect/ConnectPageTest.h"
#include "screens/widgets/ProgressAnimation.h"

#include <QMovie>

namespace connectpage {
namespace {

constexpr int kShortRoundMs = 50;

class SearchAnimation : public ConnectPageTest
{
protected:
    ProgressAnimation* animation() const { return page->searchAnimation(); }
    bool playing() const { return animation()->isRunning() && animation()->isVisible(); }
    bool still() const { return animation()->movie()->state() == QMovie::NotRunning && !animation()->isVisible(); }
    // A round long enough for any machine.
    void startLongRound()
    {
        page->setSearchRoundMs(kLongMs);
        page->startSearchRound();
    }
};

TEST_F(SearchAnimation, PlaysForOneRoundAfterEachStartOfTheSearch)
{
    startLongRound();
    ASSERT_TRUE(playing());
    EXPECT_EQ(animation()->movie()->fileName(), ProgressAnimation::kFile);
    page->setSearchRoundMs(kShortRoundMs);
    page->startSearchRound();
    EXPECT_TRUE(playing());
    EXPECT_TRUE(waitUntil([&] { return still(); }));
    ASSERT_TRUE(letTimersRun(2 * kShortRoundMs));
    EXPECT_TRUE(still());

    // A restarted search, after a network change, plays another round.
    startLongRound();
    EXPECT_TRUE(playing());
}

TEST_F(SearchAnimation, StopsWhileThePageIsHiddenAndResumesWithinTheRound)
{
    startLongRound();
    ASSERT_TRUE(playing());
    page->hide();
    EXPECT_FALSE(animation()->isRunning());
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    EXPECT_TRUE(playing());

    // A round that ends while the page is hidden leaves it still when it comes back.
    page->setSearchRoundMs(kShortRoundMs);
    page->startSearchRound();
    page->hide();
    ASSERT_TRUE(letTimersRun(2 * kShortRoundMs));
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    EXPECT_TRUE(still());
}

// The page is made as the search starts: its first round is on, but plays only once the page is shown.
TEST_F(SearchAnimation, FirstRoundPlaysOnlyOnceThePageIsShown)
{
    ConnectDeviceWidget unseen(nullptr, "HomeNet", "MyPC");
    unseen.setSearchRoundMs(kLongMs);
    EXPECT_TRUE(unseen.searchAnimation()->isActive());
    EXPECT_FALSE(unseen.searchAnimation()->isRunning());
    unseen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&unseen));
    EXPECT_TRUE(unseen.searchAnimation()->isRunning());
}

} // namespace
} // namespace connectpage
