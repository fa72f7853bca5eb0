#pragma once

#include <string>
#include <vector>

// The program's texts to the hub, opened up: a text meant for one receiver ("device"/"sendmessage") is read
// as the message inside it, so tests state the inner JSON exactly and the receiver apart.
struct HubText
{
    std::string address;
    std::string action;
    std::string data; // compact JSON of "data"
    std::string to; // the receiver of a wrapped text; empty otherwise
    std::string inner; // the wrapped message's text as sent; the whole text when not wrapped

    static HubText parse(const std::string& text);
    static std::vector<HubText> parseAll(const std::vector<std::string>& texts);
    bool is(const std::string& address, const std::string& action) const
    {
        return this->address == address && this->action == action;
    }
};

// How many of the texts are address/action.
size_t countOf(const std::vector<HubText>& texts, const std::string& address, const std::string& action);
// Position of the first such text, or -1.
int indexOf(const std::vector<HubText>& texts, const std::string& address, const std::string& action);
