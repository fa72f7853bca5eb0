/*
 * Each test gets its own UpdateManager aimed at the root URL of a local HTTP server, with a fake
 * network of one running Ethernet interface and no proxy, so no request leaves the machine. A
 * QSignalSpy on each of the manager's five signals records everything it reports. A test sets the
 * JSON reply with answerQuery, notes signalCount(), starts the manager, then calls waitForOutcome
 * with that count. SetUp installs the fake network before the server starts and the service URL is
 * set; TearDown removes it again.
 */
#pragma once

// An update manager of its own against a loopback update service, with every signal recorded.
#include "support/FakeNetworkInfo.h"
#include "support/LoopbackHttpServer.h"
#include "update/UpdateManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

class UpdateFixture : public ::testing::Test
{
protected:
    // Upper limit in milliseconds for any wait on the manager.
    static constexpr int kWaitMs = 20000;
    static constexpr const char* kMac = "3C:52:82:11:22:33";

    // If the server cannot start, the ASSERT ends SetUp before the manager gets a service URL.
    void SetUp() override
    {
        // Without this a system proxy could take the loopback requests.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        network = FakeNetworkInfo::install();
        network->setInterfaces({ FakeNetworkInfo::interface(
            "eth0", QNetworkInterface::Ethernet, { "127.0.0.2" }, QString(), FakeNetworkInfo::kUpRunning, kMac) });
        ASSERT_TRUE(server.start());
        manager.setServiceUrl(server.url("").toString());
    }
    void TearDown() override { FakeNetworkInfo::uninstall(); }

    // Progress is left out: only these four signals end a check or a download.
    int signalCount() const { return available.count() + none.count() + finished.count() + errors.count(); }
    // Waits for the next outcome and lets everything queued behind it run, so a second one would show.
    bool waitForOutcome(int before)
    {
        // `before` must be taken before the action starts, or an outcome that arrives at once is
        // missed.
        const bool arrived = QTest::qWaitFor([&] { return signalCount() > before; }, kWaitMs);
        QCoreApplication::sendPostedEvents();
        // Posted events sent without a type leave deleteLater requests queued; this delivers them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return arrived;
    }
    // Empty when nothing failed; otherwise the first argument of the latest errorOccurred.
    QString lastError() const { return errors.isEmpty() ? QString() : errors.last().at(0).toString(); }

    void answerQuery(const QJsonObject& reply, int status = 200)
    {
        server.setRoute(UpdateManager::kQueryPath,
            { status, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact) });
    }

    std::shared_ptr<FakeNetworkInfo> network;
    LoopbackHttpServer server;
    UpdateManager manager;
    // Members are built in declaration order, so the manager exists before these spies connect to
    // it; on teardown the spies go first and the server last.
    QSignalSpy available { &manager, &UpdateManager::updateAvailable };
    QSignalSpy none { &manager, &UpdateManager::noUpdateAvailable };
    QSignalSpy progress { &manager, &UpdateManager::downloadProgress };
    QSignalSpy finished { &manager, &UpdateManager::downloadFinished };
    QSignalSpy errors { &manager, &UpdateManager::errorOccurred };
};
