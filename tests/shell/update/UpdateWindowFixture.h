#pragma once

// The real main window with a loopback update service, a private home and download folder, and the
// install step answered by a fake unless a test wants the real one. Each case starts the window itself,
// after it has laid down the hand-off record it needs.
#include "support/FakePackageInstaller.h"
#include "support/LoopbackHttpServer.h"
#include "support/ShellFixture.h"
#include "update/UpdateManager.h"
#include "update/UpdateRecord.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QNetworkProxy>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

class UpdateWindowFixture : public ShellFixture
{
protected:
    static constexpr const char* kNewVersion = "2.0.2.0";

    Options options() const override
    {
        Options o = ShellFixture::options();
        o.startInSetUp = false;
        return o;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        for (const char* name : kVariables) {
            m_previous.insert(name, qgetenv(name));
        }
        qputenv("HOME", m_home.path().toUtf8());
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ASSERT_TRUE(server.start());
        setUpdateService(true);
        qputenv("OSTREVA_PROBE_URL", "");
        qputenv("OSTREVA_WEBSITE_URL", server.url("").toEncoded());
        ASSERT_TRUE(QDir().mkpath(downloadDir()));
        UpdateManager::getInstance()->setDownloadDir(downloadDir());
        ShellFixture::SetUp();
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        for (auto it = m_previous.begin(); it != m_previous.end(); ++it) {
            qputenv(it.key().constData(), it.value());
        }
    }

    void useFakeInstaller() { UpdateManager::getInstance()->setPackageInstaller(installer); }

    // The service on loopback, or none: then a query ends at once in "Network Error".
    void setUpdateService(bool present)
    {
        qputenv("OSTREVA_UPDATE_URL", present ? server.url("").toEncoded() : QByteArray());
    }

    QString downloadDir() const { return m_home.path() + "/Downloads"; }

    // A record of `version` naming a package file in the download folder, made unless `makeFile` is false.
    QString writeRecord(const QString& version, bool isForceUpdate = false, bool makeFile = true,
        const QByteArray& bytes = "package bytes")
    {
        const QString path = downloadDir() + "/ostreva-" + version + "-linux-x86_64.tar.gz";
        if (makeFile) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        UpdateRecord record;
        record.version = version;
        record.filePath = path;
        record.isForceUpdate = isForceUpdate;
        EXPECT_TRUE(record.save());
        return path;
    }

    int queryCount() const
    {
        int count = 0;
        for (const LoopbackHttpServer::Request& request : server.requests()) {
            count += request.path == UpdateManager::kQueryPath ? 1 : 0;
        }
        return count;
    }

    // Every modal window that comes up while it is armed is handed to `answer` (or rejected), and counted.
    void watchModals(std::function<void(QDialog*)> answer = nullptr)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [this, answer] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible() || modal == m_lastModal) {
                return;
            }
            m_lastModal = modal;
            ++modalsShown;
            if (answer) {
                answer(modal);
            } else {
                modal->reject();
            }
        });
        poll->start(10);
        m_modalPoll.reset(poll);
    }

    std::shared_ptr<FakePackageInstaller> installer = std::make_shared<FakePackageInstaller>();
    LoopbackHttpServer server;
    int modalsShown = 0;

private:
    static constexpr const char* kVariables[]
        = { "HOME", "OSTREVA_UPDATE_URL", "OSTREVA_PROBE_URL", "OSTREVA_WEBSITE_URL" };

    QTemporaryDir m_home;
    QMap<QByteArray, QByteArray> m_previous;
    std::unique_ptr<QTimer> m_modalPoll;
    QPointer<QDialog> m_lastModal;
};
