/*
 * Drives the self-update in three stages. checkForUpdates posts this system's details to the
 * service, and onVersionCheckFinished turns a valid answer into an Offer, keyed by its package
 * URL. downloadUpdate streams the package into a locked, hidden temporary file, hashing it as it
 * goes, with one Download per reply in m_downloads. When the reply finishes, acceptDownload checks
 * encoding, size, write, status, name and digest. The installer's check then runs on the
 * one-thread worker, and savePackage renames the file to a name not yet taken. installPackage uses
 * the same worker, so a check and an install step never run together.
 */
#include "update/UpdateManager.h"

#include "platform/DefaultPlatform.h"
#include "platform/ServiceAddress.h"
#include "platform/update/PartialDownloadLock.h"
#include "services/AnswerSizeLimit.h"
#include "services/ZkSystemUtils.h"
#include "update/AppVersion.h"
#include "update/VersionCompare.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTimer>

// Per-reply state, owned by m_downloads while bytes arrive, then shared with the worker's callback
// until the check result is handled.
struct UpdateManager::Download
{
    // Copied when the download starts, so a later query cannot change the version or digest this
    // package is judged by.
    Offer offer;
    // QTemporaryFile removes itself on destruction unless savePackage turns that off, so a refused
    // or abandoned download leaves no file.
    QTemporaryFile file;
    // Held while the file bears its partial name, through the check, so no copy's cleanup takes it.
    PartialDownloadLock lock;
    // Fed the same chunks that are written, so the digest covers exactly the file's bytes.
    QCryptographicHash hash { QCryptographicHash::Sha256 };
    // The file's name once the package has come whole, taken from the last address it came from.
    QString name;
    // Set by appendData once the file would pass m_maxPackageBytes; later chunks are dropped and
    // acceptDownload reports the size.
    bool tooLarge = false;
    // Set on a short write; the reply is aborted and the download ends as "Could not save update
    // file".
    bool writeFailed = false;
};

namespace {

// A partial download's name: this prefix and QTemporaryFile's six letters.
const char* const kPartialPrefix = ".ostreva-download-";

bool isWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

// The running system as the update service names it ("Linux").
QString osName()
{
    // kernelType gives lower case such as "linux"; the first letter is raised to match the
    // service. Empty text stays empty.
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty()) {
        kernel[0] = kernel[0].toUpper();
    }
    return kernel;
}

// Only letters, digits, ".", "_" and "-", never a leading dot: the name cannot leave the folder, hide, or
// mean anything to a shell.
QString cleanFileName(const QUrl& url)
{
    // The last segment is cut from the still-encoded path, so an encoded "%2F" cannot split it.
    // For example "..%2Fetc%2Fx.tar.gz" decodes to "../etc/x.tar.gz", filters to "..etcx.tar.gz"
    // and loses its leading dots: "etcx.tar.gz". A name with nothing left comes back empty, and
    // acceptDownload refuses it.
    const QString encoded = url.path(QUrl::FullyEncoded);
    const QString segment = QUrl::fromPercentEncoding(encoded.mid(encoded.lastIndexOf('/') + 1).toUtf8());
    QString name;
    for (const QChar c : segment) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
            || c == '-') {
            name += c;
        }
    }
    while (name.startsWith('.')) {
        name.remove(0, 1);
    }
    return name;
}

// "name.tar.gz", then "name (1).tar.gz", "name (2).tar.gz"...
QString candidateName(const QString& name, int attempt)
{
    if (attempt == 0) {
        return name;
    }
    // The whole ".tar.gz" counts as one suffix so the number goes before it. "app.bin" at attempt
    // 2 gives "app (2).bin", and "README" gives "README (2)".
    const QString suffix = name.endsWith(".tar.gz") ? QStringLiteral(".tar.gz")
        : QFileInfo(name).suffix().isEmpty()        ? QString()
                                                    : "." + QFileInfo(name).suffix();
    return name.left(name.size() - suffix.size()) + QStringLiteral(" (%1)").arg(attempt) + suffix;
}

bool isHexDigest(const QString& text)
{
    // Compiled once; exactly 64 hex characters, the length of a SHA-256 digest in hex.
    static const QRegularExpression hex("^[0-9a-fA-F]{64}$");
    return hex.match(text).hasMatch();
}

// `work` on `worker`, then `done` with its result on `receiver`'s thread. The receiver owns the worker, whose
// destructor waits for the work: a result never finds it gone.
template <typename Work, typename Done> void runOnWorker(QThreadPool& worker, QObject* receiver, Work work, Done done)
{
    // `work` runs on the pool thread; only its result crosses back, queued to the receiver's
    // thread.
    worker.start([receiver, work, done]() mutable {
        const auto result = work();
        // Moved, not copied: what `done` holds is only ever copied on the receiver's thread.
        QMetaObject::invokeMethod(
            receiver, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
    });
}

} // namespace

UpdateManager* UpdateManager::getInstance()
{
    // A function-local static is built once, on the first call, and is parented to the application
    // object so it is deleted with it.
    static UpdateManager* instance = new UpdateManager(QCoreApplication::instance());
    return instance;
}

// The download folder can be empty on a system with no such location; openPartialFile then refuses
// to write.
UpdateManager::UpdateManager(QObject* parent)
    : QObject(parent)
    , m_networkManager(new QNetworkAccessManager(this))
    , m_downloadDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
{
    // One at a time: an install step never overlaps a check.
    m_worker.setMaxThreadCount(1);
}

UpdateManager::~UpdateManager()
{
    // The worker is waited for as it goes: a hostile package's listing must not hold up the program's end.
    if (m_installer) {
        // Members go after this body, m_worker first; cancelling here shortens that destructor's
        // wait.
        m_installer->cancel();
    }
}

void UpdateManager::setServiceUrl(const QString& baseUrl)
{
    m_serviceUrl = baseUrl;
    // The flag keeps an explicitly empty address apart from none, so setServiceUrl("") fails the
    // web check instead of falling back to ServiceAddress.
    m_serviceUrlSet = true;
}

void UpdateManager::setIdleLimits(int queryIdleMs, int downloadIdleMs)
{
    m_queryIdleMs = queryIdleMs;
    m_downloadIdleMs = downloadIdleMs;
}

void UpdateManager::setPackageInstaller(std::shared_ptr<IPackageInstaller> installer)
{
    m_installer = std::move(installer);
}

std::shared_ptr<IPackageInstaller> UpdateManager::installer()
{
    if (!m_installer) {
        // Made on first need; the shared_ptr copies handed to the worker keep an installer alive
        // even if setPackageInstaller replaces it meanwhile.
        m_installer = DefaultPlatform::createPackageInstaller();
    }
    return m_installer;
}

QString UpdateManager::serviceUrl() const
{
    return m_serviceUrlSet ? m_serviceUrl : ServiceAddress::of(ServiceAddress::Update);
}

void UpdateManager::failLater(const QString& error)
{
    // Queued, so the error arrives after the caller returns, like a network failure, and a
    // connection made right after the call still sees it.
    QMetaObject::invokeMethod(
        this, [this, error] { emit errorOccurred(error); }, Qt::QueuedConnection);
}

void UpdateManager::armIdleTimer(QNetworkReply* reply, int idleMs)
{
    // Any traffic restarts the limit; only silence ends the request.
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(idleMs);
    connect(idle, &QTimer::timeout, reply, [reply] {
        qDebug() << "Update request silent too long:" << reply->url().toString();
        reply->abort();
    });
    const auto restart = [idle] { idle->start(); };
    connect(reply, &QNetworkReply::downloadProgress, idle, restart);
    connect(reply, &QNetworkReply::uploadProgress, idle, restart);
    connect(reply, &QNetworkReply::metaDataChanged, idle, restart);
    idle->start();
}

void UpdateManager::checkForUpdates(const QString& currentVersion)
{
    qDebug() << AppVersion::current();
    m_currentVersion = currentVersion;
    // Each check first clears partial files that earlier runs left in the download folder.
    removeLeftoverDownloads();

    const QUrl base(serviceUrl());
    if (!isWebUrl(base)) {
        qWarning() << "No update service: set" << ServiceAddress::variableName(ServiceAddress::Update)
                   << "to an http(s) address";
        failLater(tr("Network Error"));
        return;
    }
    QUrl url = base;
    QString path = base.path();
    while (path.endsWith('/')) {
        path.chop(1);
    }
    url.setPath(path + kQueryPath);
    url.setQuery(QString());

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Accept", "application/json");
    AnswerSizeLimit::prepare(request);

    QJsonObject body;
    body.insert("os", osName());
    body.insert("packageName", kPackageName);
    body.insert("cpu", ZkSystemUtils::getCpuType());
    body.insert("abi", ZkSystemUtils::getSystemAbi());
    body.insert("macAddress", ZkSystemUtils::getMacAddress());
    body.insert("osVersion", ZkSystemUtils::getOsVersion());
    // Sent only when the version has three plain numeric parts; for something like "dev" the field
    // is left out.
    if (const std::optional<int> code = versionCode(m_currentVersion)) {
        body.insert("versionCode", *code);
    }
    const QByteArray text = QJsonDocument(body).toJson();
    qDebug() << text.constData();

    QNetworkReply* reply = m_networkManager->post(request, text);
    armIdleTimer(reply, m_queryIdleMs);
    AnswerSizeLimit::arm(reply, kMaxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, &UpdateManager::onVersionCheckFinished);
}

void UpdateManager::onVersionCheckFinished()
{
    // sender() is null when the slot is called directly rather than through the finished signal.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        emit errorOccurred(tr("Network Error"));
        return;
    }
    // Deleted only once control returns to the event loop, so the reply stays readable for the
    // rest of this function.
    reply->deleteLater();
    if (AnswerSizeLimit::exceeded(reply)) {
        qWarning() << "Update answer larger than" << kMaxAnswerBytes << "bytes: given up";
        emit errorOccurred(tr("Network Error"));
        return;
    }
    const QByteArray body = reply->readAll();

    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << (body.isEmpty() ? reply->errorString() : QString::fromUtf8(body));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QJsonValue code = QJsonDocument::fromJson(body).object().value("errorCode");
        // Only a 400 whose JSON body has the number 40 under "errorCode" counts as "already
        // latest"; every other failure, including another 400, reads as "Network Error".
        if (status.isValid() && status.toInt() == 400 && code.isDouble() && code.toDouble() == 40) {
            emit errorOccurred(tr("The current version is the latest"));
        } else {
            emit errorOccurred(tr("Network Error"));
        }
        return;
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        emit errorOccurred(QStringLiteral("JSON parse error: %1").arg(parseError.errorString()));
        return;
    }
    if (!document.isObject()) {
        emit errorOccurred(tr("Invalid response format"));
        return;
    }
    const QJsonObject answer = document.object();
    // A missing field reads as empty text or false; an empty version is not newer, so such an
    // answer ends in noUpdateAvailable.
    const QString downloadUrl = answer.value("apkFileUrl").toString();
    Offer offer { answer.value("apkVersionName").toString(), answer.value("forceUpdate").toBool(),
        answer.value("apkSha256").toString() };
    const bool newer = isNewer(offer.version, m_currentVersion);
    // A package that is not fetched over the web, or a digest we cannot check, is no offer at all.
    if (newer
        && (!isWebUrl(QUrl(downloadUrl, QUrl::TolerantMode))
            || (answer.contains("apkSha256") && !isHexDigest(offer.sha256)))) {
        qWarning() << "Update offer refused:" << body;
        emit errorOccurred(tr("Invalid response format"));
        return;
    }
    // Stored even when not newer, so getDownloadingVersion reports what the last successful query
    // named.
    m_latestVersion = offer.version;
    m_forceUpdate = offer.isForceUpdate;
    if (!newer) {
        emit noUpdateAvailable();
        return;
    }
    // Keyed by the exact URL text; downloadUpdate finds the offer only when given the same string,
    // and a repeated URL replaces the earlier offer.
    m_offers.insert(downloadUrl, offer);
    emit updateAvailable(m_latestVersion, downloadUrl, m_forceUpdate);
}

QString UpdateManager::getDownloadingVersion() const
{
    return m_isDownloading ? m_downloadingVersion : m_latestVersion;
}

void UpdateManager::setDownloadStatus(bool downloading, bool done)
{
    m_isDownloading = downloading;
    m_downloadDone = done;
}

void UpdateManager::removeLeftoverDownloads()
{
    // What a run that ended mid-download or mid-check left behind; never a file another copy still writes.
    if (m_downloadDir.isEmpty()) {
        return;
    }
    const QStringList removed = PartialDownloadLock::removeLeftovers(m_downloadDir, kPartialPrefix);
    if (!removed.isEmpty()) {
        qInfo() << "Removed leftover partial downloads:" << removed;
    }
}

std::unique_ptr<UpdateManager::Download> UpdateManager::openPartialFile()
{
    auto download = std::make_unique<Download>();
    // Made first so the template points into a folder that exists.
    QDir().mkpath(m_downloadDir);
    download->file.setFileTemplate(QDir(m_downloadDir).filePath(QString(kPartialPrefix) + "XXXXXX"));
    // An empty folder is refused even if the open would succeed, so nothing is written to the
    // working directory.
    if (m_downloadDir.isEmpty() || !download->file.open()) {
        qWarning() << "Cannot write in" << m_downloadDir << download->file.errorString();
        return nullptr;
    }
    // On failure the Download is dropped, and its temporary file with it.
    if (!download->lock.hold(download->file.handle())) {
        qWarning() << "Cannot lock the partial download in" << m_downloadDir;
        return nullptr;
    }
    return download;
}

void UpdateManager::downloadUpdate(const QString& url)
{
    const QUrl target(url, QUrl::TolerantMode);
    if (!isWebUrl(target)) {
        qWarning() << "Update download refused:" << url;
        failLater(tr("Invalid response format"));
        return;
    }
    // The bytes go to a hidden file beside their final place and are renamed only once complete.
    std::unique_ptr<Download> download = openPartialFile();
    if (!download) {
        failLater(tr("Could not save update file"));
        return;
    }
    // A URL that no query offered gets the last query's version and force flag and no digest, so
    // its contents are not compared.
    download->offer = m_offers.value(url, Offer { m_latestVersion, m_forceUpdate, QString() });

    QNetworkRequest request(target);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    AnswerSizeLimit::prepare(request);
    QNetworkReply* reply = m_networkManager->get(request);
    m_isDownloading = true;
    m_downloadingVersion = download->offer.version;
    // The map owns the Download until onDownloadFinished takes it out.
    m_downloads[reply] = std::move(download);
    armIdleTimer(reply, m_downloadIdleMs);
    // The bytes go on to the file as they come; the limit gives up an announced length or an encoded package.
    AnswerSizeLimit::arm(reply, m_maxPackageBytes);
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateManager::onDownloadProgress);
    // readyRead carries no arguments, so the reply is captured to find its Download.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onDownloadData(reply); });
    connect(reply, &QNetworkReply::finished, this, &UpdateManager::onDownloadFinished);
}

void UpdateManager::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // A reply not in m_downloads still reports progress.
    const auto found = m_downloads.find(reply);
    // The limits are checked as the package arrives (announced length and encoding by AnswerSizeLimit, the
    // bytes written by appendData); one given up shows no more progress.
    if (found != m_downloads.end() && (found->second->tooLarge || AnswerSizeLimit::exceeded(reply))) {
        return;
    }
    emit downloadProgress(bytesReceived, bytesTotal);
}

void UpdateManager::onDownloadData(QNetworkReply* reply)
{
    // After onDownloadFinished erases the entry, later data for that reply is ignored.
    const auto found = m_downloads.find(reply);
    if (found != m_downloads.end()) {
        appendData(reply, *found->second);
    }
}

void UpdateManager::appendData(QNetworkReply* reply, Download& download)
{
    // Read even when the download has been given up, so the reply's buffer is emptied.
    const QByteArray bytes = reply->readAll();
    if (download.tooLarge || download.writeFailed || bytes.isEmpty()) {
        return;
    }
    // Checked before writing: with a limit of 100, a file of 90 bytes and a chunk of 20, the total
    // of 110 aborts, and the file keeps its 90 bytes.
    if (download.file.size() + bytes.size() > m_maxPackageBytes) {
        download.tooLarge = true;
        reply->abort();
        return;
    }
    download.hash.addData(bytes);
    // A short write counts as failure; the hash already has the chunk, but the download is dropped
    // anyway.
    if (download.file.write(bytes) != bytes.size()) {
        qWarning() << "Update package write failed:" << download.file.errorString();
        download.writeFailed = true;
        reply->abort();
    }
}

void UpdateManager::endDownload()
{
    m_downloadDone = true;
    m_isDownloading = false;
}

void UpdateManager::onDownloadFinished()
{
    // Null when called directly; the error text is then empty.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        endDownload();
        emit errorOccurred(QString());
        return;
    }
    reply->deleteLater();
    const auto found = m_downloads.find(reply);
    // A reply this manager is not tracking ends the download state without a signal.
    if (found == m_downloads.end()) {
        endDownload();
        return;
    }
    // Moved into a shared_ptr that the check's callback can hold; erasing the entry makes later
    // signals from this reply find nothing.
    const std::shared_ptr<Download> download = std::move(found->second);
    m_downloads.erase(found);
    if (reply->error() == QNetworkReply::NoError) {
        // The last buffered bytes are taken only from a reply that ended without error.
        appendData(reply, *download);
    }
    QString error;
    if (!acceptDownload(reply, *download, &error)) {
        endDownload();
        emit errorOccurred(error);
        return;
    }
    // Still downloading until the contents are checked, which happens on the worker.
    const std::shared_ptr<IPackageInstaller> checker = installer();
    // Still the hidden partial name, with the lock held, so a cleanup run by another copy leaves
    // it alone during the check.
    const QString path = download->file.fileName();
    runOnWorker(
        m_worker, this, [checker, path] { return checker->check(path); },
        [this, download](bool passed) { onPackageChecked(*download, passed); });
}

bool UpdateManager::acceptDownload(QNetworkReply* reply, Download& download, QString* error)
{
    const QString cannotSave = tr("Could not save update file");
    // Checked first, so an encoded answer gets its own message whatever the other checks would
    // say.
    if (AnswerSizeLimit::cameEncoded(reply)) {
        // Never inflated, so its size says nothing: the answer itself is unusable.
        qWarning().noquote() << QStringLiteral("Update package came with Content-Encoding %1: given up")
                                    .arg(QString::fromLatin1(reply->rawHeader("Content-Encoding").left(40)));
        *error = tr("Invalid response format");
        return false;
    }
    // These come before the reply's error because appendData's own abort also sets an error; this
    // order keeps the specific message.
    if (download.tooLarge || AnswerSizeLimit::exceeded(reply)) {
        qWarning() << "Update package larger than" << m_maxPackageBytes << "bytes";
        *error = tr("The update package is too large");
        return false;
    }
    if (download.writeFailed) {
        *error = cannotSave;
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << reply->errorString();
        *error = reply->errorString();
        return false;
    }
    // A missing status reads as 0 and is refused, as is a redirect status that was not followed,
    // such as 304.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        qWarning() << "Update download ended with status" << status;
        *error = tr("Network Error");
        return false;
    }
    // The reply's URL is the last one after redirects, so the name comes from where the bytes came
    // from.
    download.name = cleanFileName(reply->url());
    // Flushed so the installer's check, which reads the file by path, sees every byte.
    if (download.name.isEmpty() || !download.file.flush()) {
        qWarning() << "Cannot save the update package as" << reply->url().toString();
        *error = cannotSave;
        return false;
    }
    // Lower-case hex; the comparison ignores case, so an offer digest written in upper case still
    // matches.
    const QString digest = QString::fromLatin1(download.hash.result().toHex());
    if (download.offer.sha256.isEmpty()) {
        qInfo() << "Update package has no digest to check; sha256" << digest;
    } else if (download.offer.sha256.compare(digest, Qt::CaseInsensitive) != 0) {
        qWarning() << "Update package digest" << digest << "differs from" << download.offer.sha256;
        *error = tr("The update package is damaged");
        return false;
    }
    // Closed but still set to remove itself; only a successful rename in savePackage keeps it.
    download.file.close();
    return true;
}

void UpdateManager::onPackageChecked(Download& download, bool passed)
{
    // Ended first, so isDownloading is false whatever the outcome.
    endDownload();
    // The message for a failed check; savePackage replaces it when it is the rename that fails.
    QString error = tr("The update package is damaged");
    const QString path = passed ? savePackage(download, &error) : QString();
    if (path.isEmpty()) {
        emit errorOccurred(error);
        return;
    }
    qInfo() << "Update package saved:" << path;
    emit downloadFinished(path, download.offer.version, download.offer.isForceUpdate);
}

QString UpdateManager::savePackage(Download& download, QString* error)
{
    // Never replaces a file: an earlier package of the same name may be the one recorded.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString target = QDir(m_downloadDir).filePath(candidateName(download.name, attempt));
        if (QFileInfo::exists(target)) {
            continue;
        }
        if (download.file.rename(target)) {
            // Without this, the file would be deleted at its new name when the last copy of the
            // Download goes.
            download.file.setAutoRemove(false);
            return QFileInfo(target).absoluteFilePath();
        }
    }
    // Reached after 1000 names that were taken or failed to rename.
    qWarning() << "Cannot rename the update package into" << m_downloadDir << download.file.errorString();
    *error = tr("Could not save update file");
    return {};
}

void UpdateManager::installPackage(const QString& filePath, const QString& version, QObject* receiver,
    std::function<void(bool started, const QString& failure)> done)
{
    qInfo() << "Installing update" << version << "from" << filePath;
    const std::shared_ptr<IPackageInstaller> step = installer();
    // Watches the receiver so `done` is skipped once it has been deleted.
    const QPointer<QObject> guard(receiver);
    runOnWorker(
        m_worker, this, [step, filePath, version] { return step->install(filePath, version); },
        [guard, done](IPackageInstaller::Outcome outcome) {
            // The step waits for this process to end, whoever asked for it.
            if (outcome == IPackageInstaller::Outcome::Started) {
                // Asked before `done` runs and even when the receiver is gone, so the program ends
                // whenever the step has started.
                QCoreApplication::quit();
            }
            if (!guard) {
                return;
            }
            if (outcome == IPackageInstaller::Outcome::Started) {
                done(true, QString());
            } else {
                done(false,
                    outcome == IPackageInstaller::Outcome::Damaged ? tr("The update package is damaged")
                                                                   : tr("Could not install update"));
            }
        });
}
