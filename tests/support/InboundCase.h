#pragma once

#include "support/CallLog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// One row of a feature's inbound protocol table: a text from the hub, the application listener calls it
// must cause (in order), and whether a processor takes it or it goes on past all of them.
struct InboundCase
{
    std::string name;
    std::string text;
    std::vector<std::string> calls;
    bool taken = true;

    // Delivers the text through the recording hub and checks both effects against `log`.
    void check(CallLog& log) const;

    static std::string testName(const testing::TestParamInfo<InboundCase>& info) { return info.param.name; }
};

void PrintTo(const InboundCase& inbound, std::ostream* out);
