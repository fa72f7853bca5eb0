/*
 * Serves set HTTP/1.1 answers on the loopback interface. Each accepted socket gathers its request
 * bytes in a dynamic property until the head and the declared body are in. Then the request is
 * recorded, its path is looked up in the routes (an unknown path gets a 404), and the route is
 * either held for releaseHeld() or passed to answer(). answer() writes the head and then, by the
 * route's flags, sends nothing more, a streamed body fed by bytesWritten, or the whole body,
 * compressed by encoded() and chunked by framed() where the route asks, before closing.
 */
#include "support/LoopbackHttpServer.h"

#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <memory>

namespace {
// How much a streamed body may wait in the socket's own buffer before more is written.
constexpr qint64 kStreamWindowBytes = 256 * 1024;
constexpr int kChunkBytes = 16 * 1024;

quint32 crc32(const QByteArray& bytes)
{
    // Built once, on the first call: entry i is the CRC of the single byte i, so the loop below
    // needs one lookup per byte. The result goes into the gzip trailer.
    static const auto table = [] {
        std::array<quint32, 256> made {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            }
            made[i] = c;
        }
        return made;
    }();
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc = table[(crc ^ quint8(c)) & 0xffu] ^ (crc >> 8);
    }
    return ~crc;
}

// Least significant byte first: 0x01020304 becomes 04 03 02 01.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = char((value >> (8 * i)) & 0xffu);
    }
    return bytes;
}
} // namespace

QByteArray LoopbackHttpServer::encoded(const QByteArray& coding, const QByteArray& plain)
{
    // qCompress gives a 4-byte length, then a zlib stream: a 2-byte header, raw deflate, a 4-byte checksum.
    const QByteArray zlib = qCompress(plain, 9).mid(4);
    if (coding == "deflate") {
        return zlib;
    }
    if (coding == "gzip") {
        static const char kHeader[] = { '\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3 };
        // mid(2, size - 6) drops the 2-byte zlib header and the 4-byte checksum, leaving raw
        // deflate; for a 20-byte zlib stream that is bytes 2 to 15. The trailer then adds the
        // plain bytes' CRC and their length, cut to 32 bits.
        return QByteArray(kHeader, sizeof(kHeader)) + zlib.mid(2, zlib.size() - 6) + littleEndian(crc32(plain))
            + littleEndian(quint32(plain.size()));
    }
    // Any other coding, an empty one included, sends the body unchanged.
    return plain;
}

QByteArray LoopbackHttpServer::framed(const Route& route, const QByteArray& bytes)
{
    // An empty piece is sent as nothing, because a chunk of size zero would mark the end of the
    // chunked body.
    if (!route.chunked || bytes.isEmpty()) {
        return bytes;
    }
    QByteArray out;
    // Pieces of at most 16 KiB, each led by its size in hex: 40000 bytes go as chunks of 4000,
    // 4000 and 1c40 (7232) bytes.
    for (int at = 0; at < bytes.size(); at += kChunkBytes) {
        const QByteArray piece = bytes.mid(at, kChunkBytes);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

bool LoopbackHttpServer::start()
{
    // Port 0 lets the system pick a free port; url() reads it back, so url() is meaningful only
    // after start() returns true.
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
    // Takes every pending connection at once; each socket is owned by the server and deleted once
    // its client disconnects.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    // Bytes come in pieces, so the request so far is kept on the socket itself and is parsed again
    // from its start on each arrival.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const int headEnd = request.indexOf("\r\n\r\n");
    // One answer per connection: bytes that arrive after it are only added to the stored request.
    if (headEnd < 0 || socket->property("answered").toBool()) {
        return;
    }
    Request recorded;
    const QList<QByteArray> lines = request.left(headEnd).split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0) {
            recorded.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
    }
    // Wait for the whole body the client declared.
    recorded.body = request.mid(headEnd + 4);
    // A missing Content-Length counts as 0, so such a request is answered as soon as its head is
    // complete.
    if (recorded.body.size() < recorded.headers.value("content-length", "0").toInt()) {
        return;
    }
    socket->setProperty("answered", true);
    ++requestCount_;
    const QList<QByteArray> requestLine = lines[0].trimmed().split(' ');
    const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    // The query is dropped here and the path stays percent-encoded, so a route must be set under
    // the encoded path.
    const QString path = QUrl(target).path(QUrl::FullyEncoded);
    recorded.method = requestLine.value(0);
    recorded.path = path;
    requests_.append(recorded);
    const auto found = routes_.constFind(path);
    Route route;
    if (found == routes_.constEnd()) {
        route.status = 404;
        route.body = "not found";
    } else {
        route = *found;
    }
    // A held socket is watched through a QPointer, since it is deleted once its client
    // disconnects.
    if (route.hold) {
        held_.append({ QPointer<QTcpSocket>(socket), route });
        return;
    }
    answer(socket, route);
}

int LoopbackHttpServer::releaseHeld()
{
    // The list is emptied before any answer goes out; a socket that is already gone is skipped and
    // not counted.
    const auto held = held_;
    held_.clear();
    int answered = 0;
    for (const auto& entry : held) {
        if (entry.first) {
            answer(entry.first, entry.second);
            ++answered;
        }
    }
    return answered;
}

int LoopbackHttpServer::heldOpenCount() const
{
    int open = 0;
    for (const auto& entry : held_) {
        open += entry.first && entry.first->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    }
    return open;
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Route& route)
{
    // drop aborts the connection without any response.
    if (route.drop) {
        socket->abort();
        return;
    }
    const QByteArray body = encoded(route.contentEncoding, route.body);
    // Only 200 gets the reason phrase OK; every other status, 3xx included, is sent with Error.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + (route.status == 200 ? " OK" : " Error")
        + "\r\nContent-Type: " + route.contentType + "\r\nConnection: close\r\n";
    if (!route.contentEncoding.isEmpty()) {
        head += "Content-Encoding: " + route.contentEncoding + "\r\n";
    }
    if (route.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else if (!route.undeclaredLength) {
        // A streamed body declares the full streamBytes at once, not the size of one piece.
        head += "Content-Length: " + QByteArray::number(route.streamBytes > 0 ? route.streamBytes : qint64(body.size()))
            + "\r\n";
    }
    if (!route.location.isEmpty()) {
        head += "Location: " + route.location + "\r\n";
    }
    socket->write(head + "\r\n");
    // A stalled answer leaves the connection open, with no body and no close.
    if (route.stall) {
        return;
    }
    if (route.streamBytes > 0) {
        stream(socket, route);
        return;
    }
    socket->write(framed(route, body) + (route.chunked ? "0\r\n\r\n" : ""));
    // The close comes only after the queued bytes are written, so the client gets the whole body.
    socket->disconnectFromHost();
}

void LoopbackHttpServer::stream(QTcpSocket* socket, const Route& route)
{
    // Without a body, 64 KiB of 'x' is repeated.
    const QByteArray piece = route.body.isEmpty() ? QByteArray(64 * 1024, 'x') : route.body;
    // Shared, so every copy of the lambda counts down the same total.
    auto remaining = std::make_shared<qint64>(route.streamBytes);
    const auto feed = [this, socket, piece, remaining, route] {
        // Writing pauses while 256 KiB are waiting to go out, and each bytesWritten signal calls
        // feed again, so the body goes only as fast as the client takes it. With streamBytes
        // 100000 and the 64 KiB filler, a piece of 65536 bytes goes out and then one of 34464.
        while (*remaining > 0 && socket->state() == QAbstractSocket::ConnectedState
            && socket->bytesToWrite() < kStreamWindowBytes) {
            const QByteArray bytes = piece.left(int(std::min<qint64>(piece.size(), *remaining)));
            socket->write(framed(route, bytes));
            *remaining -= bytes.size();
            streamedBytes_ += bytes.size();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, feed);
    // The first call starts the flow; later calls come from bytesWritten.
    feed();
}
