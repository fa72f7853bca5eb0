#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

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
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    bool start();
    void setRoute(const QString& path, const Route& route);
    QUrl url(const QString& pathAndQuery) const;
    int requestCount() const { return requestCount_; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer server_;
    QMap<QString, Route> routes_;
    int requestCount_ = 0;
};
