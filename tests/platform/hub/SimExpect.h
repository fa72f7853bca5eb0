#pragma once

#include <string>
#include <vector>

// Expected texts are written with "$IP" where the receivers' address goes and "$HTTP" for their web server's port.
inline std::vector<std::string> expandAddress(
    const std::vector<std::string>& texts, const std::string& ip, int httpPort = 0)
{
    std::vector<std::string> out;
    for (std::string text : texts) {
        for (size_t at = text.find("$IP"); at != std::string::npos; at = text.find("$IP", at)) {
            text.replace(at, 3, ip);
        }
        const std::string port = std::to_string(httpPort);
        for (size_t at = text.find("$HTTP"); at != std::string::npos; at = text.find("$HTTP", at)) {
            text.replace(at, 5, port);
        }
        out.push_back(text);
    }
    return out;
}
