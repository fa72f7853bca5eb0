#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// One row of a feature's outbound protocol table: a request made through a manager and the exact texts
// that must reach the hub for it, in order.
struct OutboundCase
{
    std::string name;
    std::function<void()> call;
    std::vector<std::string> texts;

    // Runs the request on the server's managers and compares what was sent, byte for byte.
    void check() const;

    static std::string testName(const testing::TestParamInfo<OutboundCase>& info) { return info.param.name; }
};

void PrintTo(const OutboundCase& outbound, std::ostream* out);
