/*
 * Joins address, action and data into one JSON text by plain concatenation, with nothing escaped.
 */
#include "support/Envelope.h"

std::string Envelope::operator()(const std::string& action, const std::string& data) const
{
    return R"({"address":")" + address_ + R"(","action":")" + action + R"(","data":)" + data + "}";
}
