#pragma once

// The real main window with a loopback update service, a private home and download folder, and the
// install step answered by a fake unless a test wants the real one. Each case starts the window itself,
// after it has laid down the hand-off record it needs. The home is the process's own, set before the
// application object exists; the service addresses stand in for the program's variables.
#include "platform/ProgramEnvironment.h"
#include "support/FakePackageInstaller.h"
#include "support/LoopbackHttpServer.h"
#include "support/ShellFixture.h"
#include "support/TestProcess.h"
#include "update/UpdateManager.h"
#include "update/UpdateRecord.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QNetworkProxy>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

class UpdateWindowFixture : public ShellFixture
{
public:
    static void pointHomeBeforeApplication() { qputenv("HOME", TestProcess::folder(kHomeFolder).toUtf8()); }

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
        ASSERT_EQ(qgetenv("HOME"), m_home.toUtf8()) << "HOME is set before the application object";
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ASSERT_TRUE(server.start());
        setUpdateService(true);
        ProgramEnvironment::standIn("OSTREVA_PROBE_URL", "");
        ProgramEnvironment::standIn("OSTREVA_WEBSITE_URL", server.url("").toEncoded().toStdString());
        ASSERT_TRUE(QDir().mkpath(downloadDir()));
        UpdateManager::getInstance()->setDownloadDir(downloadDir());
        ShellFixture::SetUp();
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        for (const char* name : kVariables) {
            ProgramEnvironment::withdraw(name);
        }
    }

    void useFakeInstaller() { UpdateManager::getInstance()->setPackageInstaller(installer); }

    // The service on loopback, or none: then a query ends at once in "Network Error".
    void setUpdateService(bool present)
    {
        ProgramEnvironment::standIn("OSTREVA_UPDATE_URL", present ? server.url("").toEncoded().toStdString() : "");
    }

    QString downloadDir() const { return m_home + "/Downloads"; }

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
    static constexpr const char* kVariables[] = { "OSTREVA_UPDATE_URL", "OSTREVA_PROBE_URL", "OSTREVA_WEBSITE_URL" };
    static constexpr const char* kHomeFolder = "update-home";

    QString m_home = TestProcess::folder(kHomeFolder);
    std::unique_ptr<QTimer> m_modalPoll;
    QPointer<QDialog> m_lastModal;
};

[[maybe_unused]] inline const bool kUpdateWindowHomePointed
    = TestProcess::beforeApplication(&UpdateWindowFixture::pointHomeBeforeApplication);
