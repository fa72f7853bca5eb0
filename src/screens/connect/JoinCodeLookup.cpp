/*
 * Resolves a typed join code into an Answer of receiver addresses and hotspot credentials by
 * POSTing to the service. start() aborts any earlier lookup and keeps the new reply in m_reply.
 * onFinished acts only on the reply still held there, so a stale one that finishes is only freed.
 * A reply then passes size, transport, HTTP status and content checks in that order, and the first
 * failing check emits failed(). Before parsing, the body is logged through masked(), which
 * rebuilds the JSON with secret values replaced by stars.
 */
#include "screens/connect/JoinCodeLookup.h"

#include "services/AnswerSizeLimit.h"
#include "services/Utils.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>

namespace {
constexpr int kHttpOk = 200;
constexpr const char* kMask = "***";

// A key that names a pass phrase or key of any kind; its value never reaches the log.
bool namesSecret(const QString& key)
{
    const QString lower = key.toLower();
    // This is a substring test, so "apiKey" and "monkey" both count as secret, while "ip" and
    // "ssid" do not.
    for (const char* word : { "pass", "pwd", "psk", "key", "secret", "token" }) {
        if (lower.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

// A query-like text ("x?ip=1&password=p") with every secret value masked. A piece without "=" is read by
// nobody and may be the tail of a pass phrase that holds "&", so it is masked too.
QString maskedQuery(const QString& text)
{
    // With no '?' the head stays empty, and mid(0) treats the whole text as the query part.
    const int question = text.indexOf('?');
    QString head = question < 0 ? QString() : text.left(question + 1);
    if (namesSecret(head)) {
        head = QString(kMask) + '?';
    }
    QStringList pieces = text.mid(question + 1).split('&');
    for (QString& piece : pieces) {
        const int equals = piece.indexOf('=');
        // Empty pieces, as between "&&", are kept as they are, so the piece count and separators
        // survive.
        if (equals < 0 && !piece.isEmpty()) {
            piece = kMask;
        } else if (equals >= 0 && namesSecret(piece.left(equals))) {
            // For example, "x?ip=1&password=p" becomes "x?ip=1&password=***".
            piece = piece.left(equals + 1) + kMask;
        }
    }
    return head + pieces.join('&');
}

QJsonValue maskedValue(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A key that names a secret is masked whatever its value holds, even a whole nested
            // object or array.
            it.value() = namesSecret(it.key()) ? QJsonValue(kMask) : maskedValue(it.value());
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray()) {
            array.append(maskedValue(item));
        }
        return array;
    }
    // Only strings containing '=' go through query masking; plain strings such as "hello" pass
    // unchanged.
    if (value.isString() && value.toString().contains('=')) {
        return maskedQuery(value.toString());
    }
    return value;
}
} // namespace

JoinCodeLookup::JoinCodeLookup(QObject* parent)
    : QObject(parent)
{
}

JoinCodeLookup::~JoinCodeLookup()
{
    abort();
}

void JoinCodeLookup::start(const QString& service, const QString& code)
{
    // Aborting first leaves m_reply null, so the earlier reply, if it finishes, is ignored and
    // freed.
    abort();
    QString base = service;
    // Trailing slashes are stripped so that "host//" plus kPath, which starts with "/", gives
    // exactly one slash.
    while (base.endsWith('/')) {
        base.chop(1);
    }
    QNetworkRequest request(QUrl(base + kPath + code));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    AnswerSizeLimit::prepare(request);
    // The code travels in the path, so the POST body is empty.
    m_reply = m_network.post(request, QByteArray());
    QNetworkReply* reply = m_reply;
    AnswerSizeLimit::arm(reply, kMaxAnswerBytes);
    // Using the reply as the connection context drops the connection when the reply is deleted;
    // the captured pointer lets onFinished compare it with m_reply.
    connect(reply, &QNetworkReply::finished, reply, [this, reply] { onFinished(reply); });
}

void JoinCodeLookup::abort()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (reply) {
        // Aborting finishes the reply at once; it is no longer the current one, so it is ignored.
        reply->abort();
        reply->deleteLater();
    }
}

void JoinCodeLookup::onFinished(QNetworkReply* reply)
{
    // Scheduled before any check, so every return path below frees the reply.
    reply->deleteLater();
    if (reply != m_reply) {
        return;
    }
    m_reply = nullptr;
    if (AnswerSizeLimit::exceeded(reply)) {
        qDebug() << "Error: join-code answer larger than" << kMaxAnswerBytes << "bytes";
        emit failed();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "Error:" << reply->errorString();
        emit failed();
        return;
    }
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only 200 counts as success; 204 or 404 both fail, even with a body.
    if (status != kHttpOk) {
        qDebug() << "Error: HTTP status" << status;
        emit failed();
        return;
    }
    qDebug() << "Response:" << masked(body);
    Answer answer;
    if (!read(QJsonDocument::fromJson(body), answer)) {
        emit failed();
        return;
    }
    emit answered(answer);
}

bool JoinCodeLookup::read(const QJsonDocument& document, Answer& answer)
{
    if (!document.isObject()) {
        qDebug() << "Reply is not a JSON object.";
        return false;
    }
    const QJsonObject root = document.object();
    // A missing or non-numeric code reads as success; the checks below catch an unusable reply.
    if (root.value("code").toDouble(0) != 0) {
        qDebug() << "Join code refused:" << root.value("code").toDouble();
        return false;
    }
    const QJsonValue info = root.value("info");
    // extra must be a JSON string; a number or object there is refused rather than converted.
    if (!info.isObject() || !info.toObject().value("extra").isString()) {
        qDebug() << "Reply without info.extra.";
        return false;
    }
    const std::string extra = info.toObject().value("extra").toString().toStdString();
    if (extra.empty()) {
        qDebug() << "Failed to get remote information.";
        return false;
    }
    const std::map<std::string, std::string> pairs = Utils::FormatExtraInfomation(extra);
    // An extra text that yields no pairs at all is refused.
    if (pairs.empty()) {
        qDebug() << "Failed to format extra information.";
        return false;
    }
    // Missing keys become empty strings, so a reply with only "ip" still succeeds, with the other
    // fields empty.
    const auto value = [&pairs](const char* key) {
        const auto found = pairs.find(key);
        return found == pairs.end() ? std::string() : found->second;
    };
    answer.ip = value("ip");
    answer.ip1 = value("ip1");
    answer.ip2 = value("ip2");
    answer.ssid = value("ssid");
    answer.password = value("password");
    return true;
}

QByteArray JoinCodeLookup::masked(const QByteArray& body)
{
    // Masked as parsed, never by a pattern over the raw bytes, which escapes would slip past.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        // A 12-byte body that does not parse is logged as "not JSON, 12 bytes", so none of its
        // content is shown.
        return "not JSON, " + QByteArray::number(body.size()) + " bytes";
    }
    // A top-level array or object is masked recursively and then wrapped back into a document of
    // the same kind.
    const QJsonValue root = maskedValue(document.isArray() ? QJsonValue(document.array()) : document.object());
    return (root.isArray() ? QJsonDocument(root.toArray()) : QJsonDocument(root.toObject()))
        .toJson(QJsonDocument::Compact);
}
