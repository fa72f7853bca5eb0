/*
 * Collects the texts the program sends to the test hub during one call, cut off by a marker sent
 * right after it, and builds the device-addressed wrapper text that tests compare those texts
 * against.
 */
#include "support/SentTexts.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "support/TestHub.h"

std::vector<std::string> SentTexts::during(const std::function<void()>& call)
{
    auto hub = TestHub::server();
    hub->clear();
    call();
    // A marker sent afterwards bounds the call's texts without a fixed wait.
    static const std::string marker = R"({"address":"test","action":"marker","data":{}})";
    DiZazaDuviriCore::getInstance()->sendMessage(marker);
    hub->waitForText([](const std::string& text) { return text == marker; }, TestHub::kWaitMs);
    auto texts = hub->texts();
    // Only a trailing marker is removed; if the wait ended without it, every collected text comes
    // back.
    if (!texts.empty() && texts.back() == marker) {
        texts.pop_back();
    }
    return texts;
}

std::string SentTexts::wrapped(const std::string& to, const std::string& inner)
{
    std::string escaped;
    for (char c : inner) {
        // Only double quotes and backslashes get a backslash, so inner {"a":1} is written as
        // {\"a\":1} inside the message field.
        if (c == '"' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return R"({"address":"device","action":"sendmessage","data":{"to":")" + to + R"(","message":")" + escaped
        + R"("}})";
}
