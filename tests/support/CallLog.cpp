/*
 * Collects call texts under one mutex, so hub threads can add while a test takes them all at once.
 */
#include "support/CallLog.h"

void CallLog::add(std::string call)
{
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(std::move(call));
}

std::vector<std::string> CallLog::take()
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> taken;
    taken.swap(calls_);
    return taken;
}
