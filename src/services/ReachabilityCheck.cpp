/*
 * Decides whether the network is worth using. It first looks for any usable interface, then, when
 * a probe address is configured, sends a GET request and waits for it within a time limit.
 */
#include "services/ReachabilityCheck.h"

#include "platform/PlatformLayer.h"
#include "platform/ServiceAddress.h"
#include "services/AnswerSizeLimit.h"
#include "services/InterfaceWalk.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

bool ReachabilityCheck::hasUsableInterface(const QList<NetworkInterfaceRecord>& interfaces)
{
    return InterfaceWalk::hasConnection(interfaces);
}

bool ReachabilityCheck::probe(const QUrl& url, int limitMs)
{
    // Created without a parent and released with deleteLater() once the result is known.
    auto* manager = new QNetworkAccessManager();
    QNetworkRequest request(url);
    // Forces a network fetch, so a cached answer cannot make the check pass.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Only the status counts; a compressed body would still be inflated while the probe waits.
    AnswerSizeLimit::prepare(request);
    QNetworkReply* reply = manager->get(request);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    // The loop only runs if the reply has not already finished. It ends when the reply finishes or
    // when the limit expires.
    if (!reply->isFinished()) {
        loop.exec();
    }
    const bool usable = reply->error() == QNetworkReply::NoError;
    if (!usable) {
        qDebug() << "Reachability probe failed:" << reply->errorString();
    }
    reply->deleteLater();
    manager->deleteLater();
    return usable;
}

bool ReachabilityCheck::isUsable(int probeLimitMs)
{
    if (!hasUsableInterface(PlatformLayer::network()->allInterfaces())) {
        return false;
    }
    const QString probeUrl = ServiceAddress::of(ServiceAddress::Probe);
    // With no probe address configured, having an interface is enough and no request is made.
    return probeUrl.isEmpty() || probe(QUrl(probeUrl), probeLimitMs);
}
