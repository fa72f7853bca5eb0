#pragma once

#include <functional>
#include <string>
#include <vector>

// The texts the program sends to the hub while a call runs, and nothing sent before it.
class SentTexts
{
public:
    static std::vector<std::string> during(const std::function<void()>& call);
    // The device-addressed wrapper around an inner envelope, written out as the program must send it.
    static std::string wrapped(const std::string& to, const std::string& inner);
};
