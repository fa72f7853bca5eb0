#pragma once

#include <mutex>
#include <string>
#include <vector>

// What a test listener was called with, one text per call in call order. Filled on hub threads.
class CallLog
{
public:
    void add(std::string call);
    // The calls so far; the log starts empty again.
    std::vector<std::string> take();

private:
    std::mutex lock_;
    std::vector<std::string> calls_;
};
