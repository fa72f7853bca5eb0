#pragma once

#include <string>
#include <vector>

// Expected texts are written with "$IP" where the receivers' address goes.
inline std::vector<std::string> expandAddress(const std::vector<std::string>& texts, const std::string& ip)
{
    std::vector<std::string> out;
    for (std::string text : texts) {
        for (size_t at = text.find("$IP"); at != std::string::npos; at = text.find("$IP", at)) {
            text.replace(at, 3, ip);
        }
        out.push_back(text);
    }
    return out;
}
