#pragma once

#include <functional>
#include <string>
#include <vector>

// The texts the program sends to the hub while a call runs, and nothing sent before it.
class SentTexts
{
public:
    static std::vector<std::string> during(const std::function<void()>& call);
};
