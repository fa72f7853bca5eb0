#pragma once

#include <QString>
#include <QUrl>
#include <string>

// Where a receiver's picture may be fetched from: plain http on the connected receiver's own host, at a
// location made of a port (1-65535) and a path without '@', '\', '?', '#' or blanks. Anything else gives an
// invalid address, so nothing is requested.
class ImageAddress
{
public:
    // An offered entry's location ("9000/p/1.png") on the host the offer named.
    static QUrl fromLocation(const QString& host, const QString& location, const std::string& receiverHost);
    // A cropped image's address as the casting layer built it: "http://" + host + ":" + location.
    static QUrl fromText(const QString& text, const std::string& receiverHost);
};
