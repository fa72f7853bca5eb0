#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A tiny HTTP/1.1 server on 127.0.0.1 for download tests. Routes are looked up by path (the query is
// ignored). It runs in the thread that made it, so that thread must run its event loop while a client waits.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Route
    {
        int status = 200;
        QByteArray contentType = "application/octet-stream";
        QByteArray body;
        // Headers only, then silence until the client gives up.
        bool stall = false;
        // No Content-Length: the body ends when the connection closes.
        bool undeclaredLength = false;
        // Kept unanswered until releaseHeld().
        bool hold = false;
        // Closes the connection without a word.
        bool drop = false;
        // Sent as a "Location" header, for redirects (give a 3xx status too).
        QByteArray location = QByteArray();
        // When above 0: after the headers, `body` over and over, only as fast as the client reads, up to this
        // many bytes in all (the declared length unless undeclaredLength); then silence.
        qint64 streamBytes = 0;
        // Sent as "Content-Encoding" whatever the client asked for; "gzip" and "deflate" compress `body` (which
        // is then the inflated form), any other coding, and a streamed body, go as given.
        QByteArray contentEncoding = QByteArray();
        // "Transfer-Encoding: chunked" in place of a declared length.
        bool chunked = false;
    };
    // One request as it arrived; header names in lower case.
    struct Request
    {
        QByteArray method;
        QString path;
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    bool start();
    void setRoute(const QString& path, const Route& route);
    QUrl url(const QString& pathAndQuery) const;
    int requestCount() const { return requestCount_; }
    QList<Request> requests() const { return requests_; }
    // Answers every held request now; returns how many.
    int releaseHeld();
    int heldCount() const { return held_.size(); }
    // Held requests whose client has not given up on them.
    int heldOpenCount() const;
    // Bytes of streamed bodies handed to the network so far.
    qint64 streamedBytes() const { return streamedBytes_; }
    // `plain` compressed as an HTTP server sends it for `coding` ("gzip" or "deflate"); else `plain` itself.
    static QByteArray encoded(const QByteArray& coding, const QByteArray& plain);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Route& route);
    void stream(QTcpSocket* socket, const Route& route);
    static QByteArray framed(const Route& route, const QByteArray& bytes);

    QTcpServer server_;
    QMap<QString, Route> routes_;
    int requestCount_ = 0;
    QList<Request> requests_;
    QList<QPair<QPointer<QTcpSocket>, Route>> held_;
    qint64 streamedBytes_ = 0;
};
