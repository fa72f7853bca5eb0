#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A tiny HTTP/1.1 server on 127.0.0.1 for download and web service tests. Routes are looked up by path (the
// query is ignored); every request is recorded with its method, target, headers and body. It runs in the
// thread that made it, so that thread must run its event loop while a client waits.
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
        // Sent as a "Location" header, for redirects (give a 3xx status too).
        QByteArray location = QByteArray();
        // The reply waits until releaseHeld().
        bool hold = false;
    };

    struct Request
    {
        QByteArray method;
        // Path and query as sent.
        QByteArray target;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QString path() const;
        // The first header of that name, compared without case; empty when absent.
        QByteArray header(const QByteArray& name) const;
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    bool start();
    void setRoute(const QString& path, const Route& route);
    QUrl url(const QString& pathAndQuery) const;
    int requestCount() const { return requestCount_; }
    QList<Request> requests() const { return requests_; }
    // Replies held back by routes with `hold`; releaseHeld() sends them all.
    int heldCount() const { return held_.size(); }
    void releaseHeld();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void reply(QTcpSocket* socket, const Route& route);

    QTcpServer server_;
    QMap<QString, Route> routes_;
    int requestCount_ = 0;
    QList<Request> requests_;
    QList<QPair<QPointer<QTcpSocket>, Route>> held_;
};
