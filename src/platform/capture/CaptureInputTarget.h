#pragma once

#include <string>
#include <utility>
#include <vector>

// How to open one FFmpeg input: the input format, the URL handed to it and its options, in order.
struct CaptureInputTarget
{
    std::string format;
    std::string url;
    std::vector<std::pair<std::string, std::string>> options;

    bool isValid() const { return !format.empty(); }
};
