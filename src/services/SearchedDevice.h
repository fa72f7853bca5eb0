#pragma once

// A receiver as the connect page lists it and "My devices" saves it.
#include <QMetaType>
#include <string>

struct SearchedDevice
{
    std::string ip;
    int port = 0;
    std::string name;
    std::string protol;
    std::string remark;
    std::string action = "add";
    std::string sn;

    SearchedDevice() = default;
    SearchedDevice(std::string name, std::string protol, std::string ip, int port, std::string sn)
        : ip(std::move(ip))
        , port(port)
        , name(std::move(name))
        , protol(std::move(protol))
        , sn(std::move(sn))
    {
    }
    SearchedDevice(std::string name, std::string protol, std::string ip, int port, std::string action, std::string sn)
        : SearchedDevice(std::move(name), std::move(protol), std::move(ip), port, std::move(sn))
    {
        this->action = std::move(action);
    }

    // The serial number is the identity; receivers without one are told apart by where they listen.
    bool operator==(const SearchedDevice& other) const
    {
        if (sn.empty() || other.sn.empty()) {
            return ip == other.ip && port == other.port;
        }
        return sn == other.sn;
    }
    bool operator!=(const SearchedDevice& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(SearchedDevice)
