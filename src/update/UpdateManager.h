#pragma once

// The one object through which the program updates itself: asks the update service for a newer version,
// downloads the package it names into the download folder, and hands a downloaded package to the install
// step. Shows nothing; reports through its signals. Main thread only; the installer's checks and its install
// step run on a worker thread of its own, so a package that takes long to read never holds the window.
#include "platform/update/IPackageInstaller.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

class UpdateManager : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kQueryPath = "/prod-api/api/V2/Apk/queryOta";
    static constexpr const char* kPackageName = "RiVavuRad_UV";
    // Silence after which a request is given up.
    static constexpr int kQueryIdleMs = 30000;
    static constexpr int kDownloadIdleMs = 60000;
    static constexpr qint64 kMaxPackageBytes = 512LL * 1024 * 1024;
    // The query's answer is a few fields; a larger one is given up while it arrives.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    // Made on first use, deleted with the application object.
    static UpdateManager* getInstance();
    // Public for tests, which drive managers of their own.
    explicit UpdateManager(QObject* parent = nullptr);
    ~UpdateManager() override;

    void checkForUpdates(const QString& currentVersion);
    void downloadUpdate(const QString& url);
    bool isDownloading() const { return m_isDownloading; }
    // The version being downloaded, else the one the last successful query named.
    QString getDownloadingVersion() const;
    // A network change marks the download as ended; a running request still ends as usual.
    void setDownloadStatus(bool downloading, bool done);
    // Starts the install step, which checks the package again first; once it has started, asks the application
    // to quit. Then `done` gets true, or false and the translated reason (the program runs on); it runs later on
    // this thread, and only while `receiver` lives.
    void installPackage(const QString& filePath, const QString& version, QObject* receiver,
        std::function<void(bool started, const QString& failure)> done);

    // Tests: the service base instead of OSTREVA_UPDATE_URL, where packages go, limits and the installer.
    void setServiceUrl(const QString& baseUrl);
    void setDownloadDir(const QString& folder) { m_downloadDir = folder; }
    void setIdleLimits(int queryIdleMs, int downloadIdleMs);
    void setMaxPackageBytes(qint64 bytes) { m_maxPackageBytes = bytes; }
    void setPackageInstaller(std::shared_ptr<IPackageInstaller> installer);

signals:
    void updateAvailable(QString version, QString downloadUrl, bool isForceUpdate);
    void noUpdateAvailable();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished(QString filePath, QString version, bool isForceUpdate);
    void errorOccurred(QString error);

private slots:
    void onVersionCheckFinished();
    void onDownloadFinished();
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
    struct Offer
    {
        QString version;
        bool isForceUpdate = false;
        QString sha256;
    };
    struct Download;

    QString serviceUrl() const;
    void removeLeftoverDownloads();
    std::unique_ptr<Download> openPartialFile();
    void failLater(const QString& error);
    void armIdleTimer(QNetworkReply* reply, int idleMs);
    void onDownloadData(QNetworkReply* reply);
    void appendData(QNetworkReply* reply, Download& download);
    bool acceptDownload(QNetworkReply* reply, Download& download, QString* error);
    void onPackageChecked(Download& download, bool passed);
    QString savePackage(Download& download, QString* error);
    void endDownload();
    std::shared_ptr<IPackageInstaller> installer();

    QNetworkAccessManager* m_networkManager = nullptr;
    QString m_currentVersion;
    QString m_downloadDir;
    QString m_latestVersion;
    bool m_isDownloading = false;
    bool m_downloadDone = false;
    bool m_forceUpdate = false;

    QString m_serviceUrl;
    bool m_serviceUrlSet = false;
    int m_queryIdleMs = kQueryIdleMs;
    int m_downloadIdleMs = kDownloadIdleMs;
    qint64 m_maxPackageBytes = kMaxPackageBytes;
    std::shared_ptr<IPackageInstaller> m_installer;
    // Each offered package URL with what came with it, so a download carries its own version.
    QHash<QString, Offer> m_offers;
    QString m_downloadingVersion;
    std::map<QNetworkReply*, std::unique_ptr<Download>> m_downloads;
    // Last, so it is the first to go: its destructor waits for a running check or install step.
    QThreadPool m_worker;
};
