/*
 * Runs one inbound table row through the test hub and compares its effects with the row.
 */
#include "support/InboundCase.h"

#include "support/TailProbe.h"
#include "support/TestHub.h"

void InboundCase::check(CallLog& log) const
{
    auto probe = TailProbe::instance();
    // Both are emptied first, so only this delivery's effects are compared.
    log.take();
    probe->take();
    TestHub::deliver(text);
    EXPECT_EQ(log.take(), calls);
    const auto passed = probe->take();
    EXPECT_EQ(passed, taken ? std::vector<std::string> {} : std::vector<std::string> { text });
}

void PrintTo(const InboundCase& inbound, std::ostream* out)
{
    *out << inbound.text;
}
