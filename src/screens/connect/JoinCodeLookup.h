#pragma once

// Asks the join-code service which receiver stands behind a typed number: one POST, its reply read into the
// receiver's addresses and hotspot credentials. One lookup at a time; a new one or abort() silences the last.
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <string>

class QJsonDocument;
class QNetworkReply;

class JoinCodeLookup : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kPath = "/api/rere/v1/join/push/code/";
    // An answer names a few addresses; anything larger is refused while it arrives.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    struct Answer
    {
        std::string ip;
        std::string ip1;
        std::string ip2;
        std::string ssid;
        std::string password;
    };

    explicit JoinCodeLookup(QObject* parent);
    ~JoinCodeLookup() override;

    // `service` is the service's base address, `code` the digits as typed.
    void start(const QString& service, const QString& code);
    void abort();

    // The reply body as logged: re-serialised with the value of every key naming a password or key masked,
    // at any depth and inside query-like texts; a body that does not parse gives only its length.
    static QByteArray masked(const QByteArray& body);

signals:
    void answered(JoinCodeLookup::Answer answer);
    // Network error, a status other than 200, an answer over the size limit, a failing code or a reply
    // without a usable receiver.
    void failed();

private:
    void onFinished(QNetworkReply* reply);
    // A usable answer, else false with the reason logged.
    static bool read(const QJsonDocument& document, Answer& answer);

    QNetworkAccessManager m_network;
    QNetworkReply* m_reply = nullptr;
};
