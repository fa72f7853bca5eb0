/*
 * Builds discovery results and compares them by serial number or by address and port.
 */
#include "cast/search/SearchedDevice.h"

// Delegates with action "add", so a device built without an action counts as an added one.
SearchedDevice::SearchedDevice(
    const std::string& name, const std::string& protol, const std::string& ip, int port, const std::string& sn)
    : SearchedDevice(name, protol, ip, port, kActionAdd, sn)
{
}

SearchedDevice::SearchedDevice(const std::string& name, const std::string& protol, const std::string& ip, int port,
    const std::string& action, const std::string& sn)
    : ip(ip)
    , port(port)
    , name(name)
    , protol(protol)
    , action(action)
    , sn(sn)
{
}

bool SearchedDevice::operator==(const SearchedDevice& other) const
{
    if (!sn.empty() && !other.sn.empty()) {
        return sn == other.sn;
    }
    return ip == other.ip && port == other.port;
}

int SearchedDevice::registerMetaType()
{
    // The static is initialized only on the first call, so later calls return the stored id
    // without registering again.
    static const int id = qRegisterMetaType<SearchedDevice>("SearchedDevice");
    return id;
}
