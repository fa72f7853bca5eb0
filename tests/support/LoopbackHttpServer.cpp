#include "support/LoopbackHttpServer.h"

#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

bool LoopbackHttpServer::start()
{
    return server_.listen(QHostAddress::LocalHost, 0);
}

void LoopbackHttpServer::setRoute(const QString& path, const Route& route)
{
    routes_[path] = route;
}

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(pathAndQuery));
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) {
        return;
    }
    socket->setProperty("answered", true);
    ++requestCount_;
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    const QString path = QUrl(target).path(QUrl::FullyEncoded);
    const auto found = routes_.constFind(path);
    Route route;
    if (found == routes_.constEnd()) {
        route.status = 404;
        route.body = "not found";
    } else {
        route = *found;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + (route.status == 200 ? " OK" : " Error")
        + "\r\nContent-Type: " + route.contentType + "\r\nConnection: close\r\n";
    if (!route.undeclaredLength) {
        head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    }
    socket->write(head + "\r\n");
    if (route.stall) {
        return;
    }
    socket->write(route.body);
    socket->disconnectFromHost();
}
