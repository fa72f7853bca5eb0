#pragma once

#include <vector>

// One received sound buffer; it owns its bytes and is passed by value.
struct AudioFrameInfo
{
    int channel = 0;
    int sampleRate = 0;
    // Bytes in `data`, as the hub library gave it.
    int length = 0;
    std::vector<unsigned char> data;
};
