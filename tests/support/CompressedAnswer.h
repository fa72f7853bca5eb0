#pragma once

// Answers a web server sends compressed although the request asked for the bytes as they are: gzip and
// deflate, whole and chunked, inflating to a usable body or to far more than the client's limit.
#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <ostream>
#include <string>
#include <vector>

struct CompressedAnswer
{
    std::string label;
    QByteArray coding;
    bool chunked = false;
    // The inflated body: the usable one, or far more than the limit.
    bool bomb = false;

    // The four ways, each a picture and a bomb.
    static std::vector<CompressedAnswer> ways();
    // `body` sent with `coding` as it is given: the inflated form.
    static LoopbackHttpServer::Route compressed(
        const QByteArray& contentType, const QByteArray& body, const QByteArray& coding, bool chunked);

    // This way's answer: `usable`, or zero bytes 64 times `limitBytes` long.
    LoopbackHttpServer::Route route(const QByteArray& contentType, const QByteArray& usable, qint64 limitBytes) const;
};

void PrintTo(const CompressedAnswer& way, std::ostream* out);
