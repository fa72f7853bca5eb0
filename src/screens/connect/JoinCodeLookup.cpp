#include "screens/connect/JoinCodeLookup.h"

#include "services/Utils.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {
constexpr int kHttpOk = 200;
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
    abort();
    QString base = service;
    while (base.endsWith('/')) {
        base.chop(1);
    }
    QNetworkRequest request(QUrl(base + kPath + code));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    m_reply = m_network.post(request, QByteArray());
    QNetworkReply* reply = m_reply;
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
    reply->deleteLater();
    if (reply != m_reply) {
        return;
    }
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "Error:" << reply->errorString();
        emit failed();
        return;
    }
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != kHttpOk) {
        qDebug() << "Error: HTTP status" << status;
        emit failed();
        return;
    }
    qDebug() << "Response:" << masked(body);
    Answer answer;
    if (!read(body, answer)) {
        emit failed();
        return;
    }
    emit answered(answer);
}

bool JoinCodeLookup::read(const QByteArray& body, Answer& answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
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
    if (pairs.empty()) {
        qDebug() << "Failed to format extra information.";
        return false;
    }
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
    static const QRegularExpression password(QStringLiteral("(password=)[^&\"\\\\]*"));
    return QString::fromUtf8(body).replace(password, QStringLiteral("\\1***")).toUtf8();
}
