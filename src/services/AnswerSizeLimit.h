#pragma once

// A web answer is given up once it is announced, or has grown, past its limit: checked while it arrives, so a
// hostile server cannot pile it up in memory. The network thread reads no further ahead than twice the limit.
#include <QtGlobal>

class QNetworkReply;

class AnswerSizeLimit
{
public:
    // Aborts `reply` as soon as its announced length or its unread bytes pass `maxBytes`.
    static void arm(QNetworkReply* reply, qint64 maxBytes);
    // Whether arm() gave `reply` up for its size.
    static bool exceeded(const QNetworkReply* reply);
};
