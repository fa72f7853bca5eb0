/*
 * Checks one outbound row: the texts sent during its call must equal its expected list.
 */
#include "support/OutboundCase.h"

#include "support/SentTexts.h"
#include "support/TestHub.h"

void OutboundCase::check() const
{
    TestHub::server();
    EXPECT_EQ(SentTexts::during(call), texts);
}

void PrintTo(const OutboundCase& outbound, std::ostream* out)
{
    *out << outbound.name;
}
