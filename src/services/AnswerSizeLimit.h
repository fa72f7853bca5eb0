#pragma once

// A web answer is given up once it is announced, or has grown, past its limit: checked while it arrives, so a
// hostile server cannot pile it up in memory. The network thread reads no further ahead than twice the limit.
// Only the bytes as sent are counted, so the request asks for them unencoded; an answer that comes compressed
// all the same is given up like one past its limit, never inflated.
#include <QtGlobal>

class QNetworkReply;
class QNetworkRequest;

class AnswerSizeLimit
{
public:
    // Asks for the answer as it is: Qt inflates only what it asked to be compressed.
    static void prepare(QNetworkRequest& request);
    // Aborts `reply` as soon as it comes encoded, or its announced length or its unread bytes pass `maxBytes`.
    static void arm(QNetworkReply* reply, qint64 maxBytes);
    // Whether arm() gave `reply` up, for its size or its encoding.
    static bool exceeded(const QNetworkReply* reply);
    // Whether it was for its encoding (then its Content-Encoding header says which).
    static bool cameEncoded(const QNetworkReply* reply);
};
