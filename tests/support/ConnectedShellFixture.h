#pragma once

// The real main window connected, as a user connects it, to the first simulated receiver on loopback; and
// where in what the receivers and the hub got a text stands.
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <string>

class ConnectedShellFixture : public ShellFixture
{
protected:
    Options options() const override { return simOnLoopback(); }

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_NE(window(), nullptr);
        ASSERT_FALSE(simHub()->receivers().empty());
        port = simHub()->receivers().front().port;
        ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), port));
        ASSERT_TRUE(waitUntil([this] { return window()->connectedWidget()->isVisible(); }));
    }

    size_t receivedCount(const std::string& address, const std::string& action) const
    {
        return simHub()->receivedCount(address, action);
    }
    // Position of the first such text at or after `from`; -1 if none.
    int receivedIndex(const std::string& address, const std::string& action, size_t from = 0) const
    {
        const auto received = simHub()->received();
        for (size_t i = from; i < received.size(); ++i) {
            if (received[i].address == address && received[i].action == action) {
                return int(i);
            }
        }
        return -1;
    }

    // The receiver connected to.
    int port = 0;
};
