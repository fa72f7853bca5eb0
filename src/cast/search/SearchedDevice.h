#pragma once

#include <QMetaType>
#include <string>

// A receiver as discovery reports it and as the connect page lists and saves it.
class SearchedDevice
{
public:
    static constexpr const char* kActionAdd = "add";
    static constexpr const char* kActionRemove = "remove";

    SearchedDevice() = default;
    SearchedDevice(
        const std::string& name, const std::string& protol, const std::string& ip, int port, const std::string& sn);
    SearchedDevice(const std::string& name, const std::string& protol, const std::string& ip, int port,
        const std::string& action, const std::string& sn);

    // The same receiver: by serial number when both have one, else by address and port, so that receivers
    // without a serial number are never merged into one.
    bool operator==(const SearchedDevice& other) const;
    bool operator!=(const SearchedDevice& other) const { return !(*this == other); }

    // Registers the Qt meta-type "SearchedDevice" for queued signals; safe to call more than once.
    static int registerMetaType();

    std::string ip;
    int port = 0;
    std::string name;
    std::string protol;
    std::string remark;
    std::string action = kActionAdd;
    std::string sn;
};

Q_DECLARE_METATYPE(SearchedDevice)
