/*
 * Creates one process-wide probe once the recording server exists, registers it under the name
 * "probe" with DiZazaDuviriCore, and logs every raw text it is handed.
 */
#include "support/TailProbe.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "support/TestHub.h"

#include <mutex>

std::shared_ptr<TailProbe> TailProbe::instance()
{
    static std::shared_ptr<TailProbe> probe;
    static std::once_flag once;
    std::call_once(once, [] {
        TestHub::server();
        probe = std::make_shared<TailProbe>();
        DiZazaDuviriCore::getInstance()->registeMessageListener("probe", probe);
    });
    return probe;
}

bool TailProbe::onZkTMessage(const std::string&, const std::string&, const rapidjson::Value&, const std::string& raw)
{
    reached_.add(raw);
    return true;
}
