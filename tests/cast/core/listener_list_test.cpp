#include "cast/core/ZkListenerList.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct Listener
{
    virtual ~Listener() = default;
    virtual void call(int value) = 0;
};

struct Recorder : Listener
{
    explicit Recorder(std::vector<int>& log, int id)
        : log(log)
        , id(id)
    {
    }
    void call(int value) override { log.push_back(id * 100 + value); }
    std::vector<int>& log;
    int id;
};

// A listener whose destruction goes back to the list, as a consumer detaching itself would.
struct SelfDetaching : Listener
{
    explicit SelfDetaching(ZkListenerList<Listener>& list)
        : list(list)
    {
    }
    ~SelfDetaching() override { list.size(); }
    void call(int) override { }
    ZkListenerList<Listener>& list;
};

TEST(ZkListenerList, CallsInOrderAddedAndTwiceWhenAddedTwice)
{
    std::vector<int> log;
    ZkListenerList<Listener> list;
    auto a = std::make_shared<Recorder>(log, 1);
    auto b = std::make_shared<Recorder>(log, 2);
    list.add(a);
    list.add(b);
    list.add(a);
    list.forEach([](Listener& l) { l.call(7); });
    EXPECT_EQ(log, (std::vector<int> { 107, 207, 107 }));

    list.remove(a);
    log.clear();
    list.forEach([](Listener& l) { l.call(1); });
    EXPECT_EQ(log, (std::vector<int> { 201 }));
}

TEST(ZkListenerList, ClearDestroysListenersOutsideTheLock)
{
    ZkListenerList<Listener> list;
    list.add(std::make_shared<SelfDetaching>(list));
    list.add(std::make_shared<SelfDetaching>(list));
    list.clear(); // would wait on its own mutex forever if the destructors ran under it
    EXPECT_EQ(list.size(), 0u);
}

} // namespace
