#pragma once

#include <string>

// Addresses a receiver hands us to fetch from. This computer only ever fetches plain http from the host of
// the receiver that sent the address, so a report cannot point it at any other machine.
class ReceiverUrl
{
public:
    // True when `text` reads, the way the downloaders read it, as an http URL without a user part whose
    // host is `receiverHost`.
    static bool isOnHost(const std::string& text, const std::string& receiverHost);
};
