/*
 * Runs the About box as a small state machine. enter() sets the status line, progress bar, button
 * text and the button's action for each State, and every path (a check, an offer, download
 * progress, an error, a finished download, a saved package) ends in a call to it. UpdateManager
 * signals drive these changes. Before the first manual check, those handlers keep the bar's value
 * and prefer a saved package over an error; onCheckUpdate then swaps in stricter handlers. An
 * application-wide event filter hides the box on presses outside it, and the title bar drags it.
 */
#include "update/AboutWidget.h"

#include "platform/PlatformLayer.h"
#include "platform/ServiceAddress.h"
#include "update/AppVersion.h"
#include "update/UpdateDialog.h"
#include "update/UpdateManager.h"
#include "update/UpdateRecord.h"

#include <QApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Makes the ":/res/..." icons, logo and spinner resolvable before buildLayout uses them; it is a
// free function because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initIcons()
{
    Q_INIT_RESOURCE(ostreva_res);
}

namespace {

const char* const kBoxStyle
    = "QWidget{   background-color:#FFFFFF;   border-radius: 10px;}QPushButton{    border:none;    border-radius:5px;}";
const char* const kLinkStyle = "color:#1890FF";
const char* const kHelpPage = "/help.html";
const char* const kPrivacyPage = "/privacy_policy.html";
const QSize kBoxSize(302, 278);
constexpr int kLogoSide = 48;
// Matches the style sheet's 10px border-radius, so the painted outline and the styled background
// round alike.
constexpr int kCornerRadius = 10;

} // namespace

AboutWidget::AboutWidget(QWidget* parent)
    : QDialog(nullptr)
    , m_updateManager(UpdateManager::getInstance())
{
    initIcons();
    setWindowFlags(Qt::FramelessWindowHint);
    // With no frame and a translucent background, the rounded shape comes from paintEvent and the
    // corners outside it stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kBoxSize);
    setStyleSheet(kBoxStyle);
    buildLayout();
    hide();
    // Top-level whatever the caller passed, yet it goes when its owner goes.
    if (parent) {
        connect(parent, &QObject::destroyed, this, [this] { delete this; });
    }

    connect(m_checkButton, &QPushButton::clicked, this, [this] {
        // Copies the action before calling it, because an action such as onCheckUpdate calls
        // enter(), which reassigns m_mainAction and would destroy the running std::function. An
        // empty action, as in Downloading, does nothing.
        if (const std::function<void()> action = m_mainAction) {
            action();
        }
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { openPage(kHelpPage); });
    connect(m_privacyButton, &QPushButton::clicked, this, [this] { openPage(kPrivacyPage); });

    // Never disconnected, so "Already Updated." shows after any check, whether it was started by
    // hand or not.
    connect(m_updateManager, &UpdateManager::noUpdateAvailable, this, &AboutWidget::onUpdated);
    // Watches mouse presses across the whole application so eventFilter can hide the box on
    // outside presses; the destructor removes the filter again.
    qApp->installEventFilter(this);
    // Until the first check: an offer keeps the bar's value, and an error first looks for a waiting package.
    connect(m_updateManager, &UpdateManager::updateAvailable, this,
        [this](const QString& version, const QString& url, bool force) { offer(version, url, force, false); });
    // The progress bar is the context object, so this connection ends when the bar is destroyed.
    connect(m_updateManager, &UpdateManager::downloadProgress, m_progressBar,
        [this](qint64 received, qint64 total) { showProgress(received, total); });
    connect(m_updateManager, &UpdateManager::errorOccurred, this, [this](const QString& error) {
        const UpdateRecord record = UpdateRecord::load();
        // A valid saved record means a package is already on disk, so the box offers to install it
        // instead of showing the error.
        if (record.isValid()) {
            enterDownloaded(record.version, record.filePath);
        } else {
            enter(State::Error, error);
        }
    });

    m_updateDialog = new UpdateDialog(this);
    m_updateDialog->setUpdateInfo(AppVersion::current());
    // Starts in Idle: no status line, and the button reads "Check" and runs onCheckUpdate.
    enter(State::Idle);
}

AboutWidget::~AboutWidget()
{
    // The filter sits on the application, which outlives this box, so it has to be removed here.
    qApp->removeEventFilter(this);
}

void AboutWidget::buildLayout()
{
    m_statusLabel = new QLabel(this);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setStyleSheet("QLabel {color: rgb(24, 144, 255);}");
    m_statusLabel->hide();

    m_checkButton = new QPushButton(tr("Check"), this);
    m_checkButton->setMinimumSize(96, 40);
    m_checkButton->setStyleSheet(
        "QPushButton {  color:#FFFFFF;  background-color:#1890FF;  padding-left:10px;  padding-right:10px;}");

    m_closeButton = new QPushButton(this);
    m_closeButton->setIcon(QIcon(":/res/ic_Dialog_close.png"));
    m_closeButton->setFixedSize(16, 16);
    m_closeButton->setIconSize(QSize(16, 16));

    m_helpButton = new QPushButton(tr("Help center"), this);
    m_helpButton->setStyleSheet(kLinkStyle);
    m_privacyButton = new QPushButton(tr("Privacy policy"), this);
    m_privacyButton->setStyleSheet(kLinkStyle);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(10, 10, 1, 10);
    m_mainLayout->setSpacing(10);

    m_nameLabel = new QLabel(QStringLiteral("Ostreva"), this);
    m_nameLabel->setStyleSheet("font-weight:500;font-size:16px;");
    m_nameLabel->setFixedSize(178, 24);
    m_nameLabel->setAlignment(Qt::AlignCenter);

    m_versionLabel = new QLabel(tr("Version%1").arg(AppVersion::current()), this);
    m_versionLabel->setStyleSheet("font-size:14px;color: rgba(0,0,0,0.65);");
    m_versionLabel->setFixedSize(136, 20);
    m_versionLabel->setAlignment(Qt::AlignCenter);

    m_titleLabel = new QLabel(tr("About"), this);
    m_titleLabel->setAlignment(Qt::AlignCenter);

    m_logoLabel = new QLabel(this);
    m_logoLabel->setPixmap(
        QPixmap(":/res/ic_About_LOGO.png").scaled(kLogoSide, kLogoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_logoLabel->setFixedSize(kLogoSide, kLogoSide);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(20);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(10, 0, 10, 0);
    // The fixed 115 px lead pushes the title toward the middle; the stretch after the title keeps
    // the close button at the right edge.
    titleLayout->addSpacing(115);
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addStretch();
    titleLayout->addWidget(m_closeButton);

    m_loadingMovie = new QMovie(":/res/ic_Progress.gif", QByteArray(), this);

    m_progressBar = new QProgressBar(this);
    // The range is 0..100 because showProgress sets a percentage.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(5);
    m_progressBar->setStyleSheet(
        "QProgressBar { background-color: #EFEFEF; }QProgressBar::chunk { background-color: #2D96FF; }");
    m_progressBar->hide();

    auto* statusRow = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusRow);
    statusLayout->addWidget(m_statusLabel);
    statusLayout->addWidget(m_progressBar);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    divider->setStyleSheet("QFrame {background: rgba(60,60,67,0.36); }");
    auto* linksLayout = new QHBoxLayout();
    linksLayout->addWidget(m_helpButton);
    linksLayout->addWidget(divider);
    linksLayout->addWidget(m_privacyButton);

    // Named for style sheets and tests.
    m_statusLabel->setObjectName("statusLabel");
    m_checkButton->setObjectName("checkButton");
    m_closeButton->setObjectName("closeButton");
    m_helpButton->setObjectName("helpButton");
    m_privacyButton->setObjectName("privacyButton");
    m_nameLabel->setObjectName("nameLabel");
    m_versionLabel->setObjectName("versionLabel");
    m_titleLabel->setObjectName("titleLabel");
    m_logoLabel->setObjectName("logoLabel");
    m_titleBar->setObjectName("titleBar");
    m_progressBar->setObjectName("progressBar");

    // Gives the box its top-to-bottom order: title bar, logo, name, version, status row, button,
    // links.
    m_mainLayout->addWidget(m_titleBar);
    m_mainLayout->addWidget(m_logoLabel, 0, Qt::AlignHCenter);
    m_mainLayout->addWidget(m_nameLabel, 0, Qt::AlignHCenter);
    m_mainLayout->addWidget(m_versionLabel, 0, Qt::AlignHCenter);
    m_mainLayout->addWidget(statusRow, 0, Qt::AlignHCenter);
    m_mainLayout->addWidget(m_checkButton, 0, Qt::AlignHCenter);
    m_mainLayout->addLayout(linksLayout);
}

QString AboutWidget::currectVersion() const
{
    return AppVersion::current();
}

// Every state change goes through here. The spinner runs only in Checking. The status line is
// hidden in Idle and Downloading, the bar shows only in Downloading, and the button hides only in
// Downloading. The button is re-enabled each time, which undoes install()'s disabling.
void AboutWidget::enter(State state, const QString& status)
{
    m_state = state;
    if (state != State::Checking) {
        m_loadingMovie->stop();
        m_statusLabel->setMovie(nullptr);
    }
    m_statusLabel->setVisible(state != State::Idle && state != State::Downloading);
    m_progressBar->setVisible(state == State::Downloading);
    m_checkButton->setVisible(state != State::Downloading);
    m_checkButton->setEnabled(true);
    // Sets the status text. Error and Idle show the given status, so enter(Error, "timeout") shows
    // "timeout"; Idle shows an empty one by default.
    switch (state) {
    case State::Checking:
        m_statusLabel->setText(QString());
        m_statusLabel->setMovie(m_loadingMovie);
        m_loadingMovie->start();
        break;
    case State::Available:
        // Resets the bar for a fresh offer; offer() puts the old value back when it is told to
        // keep it.
        m_progressBar->setValue(0);
        m_statusLabel->setText("v" + m_newVersion + tr(" available"));
        break;
    case State::UpToDate:
        m_statusLabel->setText(tr("Already Updated."));
        break;
    case State::Downloaded:
        m_statusLabel->setText("v" + m_newVersion + tr(" Download successful"));
        break;
    default:
        m_statusLabel->setText(status);
        break;
    }
    // Sets the button text and its click action. Downloaded keeps the previous action, so
    // enterDownloaded must set its own right after.
    switch (state) {
    case State::Available:
        m_checkButton->setText(tr("Update"));
        m_mainAction = [this] { onUpdateAvailable(); };
        break;
    case State::Downloaded:
        m_checkButton->setText(tr("Install Now"));
        break; // the action names the package; set by the caller
    case State::Downloading:
        // No action during a download, so a click does nothing even if the hidden button were
        // reached.
        m_mainAction = nullptr;
        break;
    default:
        m_checkButton->setText(tr("Check"));
        m_mainAction = [this] { onCheckUpdate(); };
        break;
    }
}

void AboutWidget::enterDownloaded(const QString& version, const QString& filePath)
{
    // Set before enter() because the Downloaded text is built from m_newVersion, as "v<version>
    // Download successful".
    m_newVersion = version;
    enter(State::Downloaded);
    // Captures the path and version by value, so the click installs this package even if
    // m_newVersion changes later.
    m_mainAction = [this, filePath, version] { install(filePath, version); };
}

void AboutWidget::enterDownloading()
{
    enter(State::Downloading);
    followDownloadEnd();
}

// Disconnects before connecting, so repeated calls keep exactly one connection; showing the box
// during a download calls this again each time. Without the disconnect, onDownloadFinished would
// run, and save the record, once for each call.
void AboutWidget::followDownloadEnd()
{
    disconnect(m_updateManager, &UpdateManager::downloadFinished, this, &AboutWidget::onDownloadFinished);
    connect(m_updateManager, &UpdateManager::downloadFinished, this, &AboutWidget::onDownloadFinished);
}

void AboutWidget::offer(const QString& version, const QString& url, bool isForceUpdate, bool resetProgress)
{
    m_loadingMovie->stop();
    m_statusLabel->clear();
    m_newVersion = version;
    m_downloadUrl = url;
    m_newVersionForced = isForceUpdate;
    // Read before enter(Available) zeroes the bar; with resetProgress false the value is put back,
    // so 40 stays 40.
    const int progress = m_progressBar->value();
    enter(State::Available);
    if (!resetProgress) {
        m_progressBar->setValue(progress);
    }
}

void AboutWidget::showProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // A total of 0 is skipped, avoiding a division by zero. The 64-bit product keeps large sizes
    // from overflowing: 512 of 2048 bytes gives 51200 / 2048 = 25.
    if (bytesTotal != 0) {
        m_progressBar->setValue(int(bytesReceived * 100 / bytesTotal));
    }
}

void AboutWidget::onCheckUpdate()
{
    qDebug() << "onCheckUpdate";
    enter(State::Checking);
    m_updateManager->checkForUpdates(AppVersion::current());
    // From now on this box's reactions are the only ones: a background download offered to the main window
    // no longer starts.
    disconnect(m_updateManager, &UpdateManager::updateAvailable, nullptr, nullptr);
    disconnect(m_updateManager, &UpdateManager::downloadProgress, nullptr, nullptr);
    disconnect(m_updateManager, &UpdateManager::errorOccurred, nullptr, nullptr);
    // The new handlers reset the bar on an offer and show errors directly, without looking for a
    // saved package.
    connect(m_updateManager, &UpdateManager::updateAvailable, this,
        [this](const QString& version, const QString& url, bool force) { offer(version, url, force, true); });
    connect(m_updateManager, &UpdateManager::downloadProgress, m_progressBar,
        [this](qint64 received, qint64 total) { showProgress(received, total); });
    connect(m_updateManager, &UpdateManager::errorOccurred, this,
        [this](const QString& error) { enter(State::Error, error); });
}

void AboutWidget::onUpdated()
{
    qDebug() << "onUpdated";
    enter(State::UpToDate);
}

void AboutWidget::onUpdateAvailable()
{
    // Swaps the status line for the bar at once; enterDownloading sets the same visibility again
    // through enter().
    m_statusLabel->hide();
    m_progressBar->show();
    m_updateManager->downloadUpdate(m_downloadUrl);
    // Read after the download starts, so the status texts name the version the manager reports as
    // downloading.
    m_newVersion = m_updateManager->getDownloadingVersion();
    enterDownloading();
}

void AboutWidget::onDownloadFinished(QString filePath, QString version, bool isForceUpdate)
{
    enterDownloaded(version, filePath);
    // Saved so that a later show of the box, or an error before the first manual check, can offer
    // this package again.
    UpdateRecord record { version, filePath, isForceUpdate };
    record.save();
}

void AboutWidget::install(const QString& filePath, const QString& version)
{
    // One install at a time: the button comes back with the reason if the step does not start.
    m_checkButton->setEnabled(false);
    // If the install started, the application quits; otherwise the Error state shows the failure
    // and enter() re-enables the button.
    m_updateManager->installPackage(filePath, version, this, [this](bool started, const QString& failure) {
        if (started) {
            QCoreApplication::quit();
            return;
        }
        enter(State::Error, failure);
    });
}

void AboutWidget::openPage(const char* page)
{
    const QString base = ServiceAddress::of(ServiceAddress::Website);
    QUrl url(base);
    const QString scheme = url.scheme().toLower();
    // No page opens unless the address is non-empty, parses, has a host and uses http or https in
    // any letter case; the warning names the setting to fill in.
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        qWarning() << "No web site: set" << ServiceAddress::variableName(ServiceAddress::Website);
    } else {
        QString path = url.path();
        // Trailing slashes are dropped so the page joins with exactly one slash: the path
        // "/docs//" becomes "/docs", then "/docs/help.html".
        while (path.endsWith('/')) {
            path.chop(1);
        }
        url.setPath(path + page);
        PlatformLayer::desktop()->openUrl(url);
    }
    // Closes the box whether or not a page opened.
    close();
}

bool AboutWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Sees every object's events in the application. A press outside the box while it is visible
    // hides it kHideAfterOutsidePressMs (100 ms) later, and the event is passed on untouched.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        // Maps the global press point into box coordinates, so a press on one of the box's own
        // children counts as inside.
        const QPoint inside = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos());
        if (!rect().contains(inside)) {
            QTimer::singleShot(kHideAfterOutsidePressMs, this, &QWidget::hide);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWidget::mousePressEvent(QMouseEvent* event)
{
    // Only a press in the title bar starts a drag; any other press forgets an earlier one.
    m_dragging = event->button() == Qt::LeftButton && m_titleBar->geometry().contains(event->pos());
    if (!m_dragging) {
        QDialog::mousePressEvent(event);
        return;
    }
    // Both start points are kept, so each move is measured from the press and errors do not
    // accumulate.
    m_dragStartPos = event->globalPos();
    m_windowStartPos = pos();
    event->accept();
}

void AboutWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        // Suppose the window started at (100,100) and the press was at (300,120). With the mouse
        // now at (350,150), the window goes to (150,130).
        move(m_windowStartPos + (event->globalPos() - m_dragStartPos));
    }
    QDialog::mouseMoveEvent(event);
}

void AboutWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void AboutWidget::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(Qt::white);
    // Inset by 1 px so the 1 px outline is not clipped at the edges; this white fill is what the
    // translucent window shows as the box.
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius, Qt::AbsoluteSize);
}

void AboutWidget::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show. A saved package switches the box to Downloaded, and a running download
    // then overrides that with Downloading, because it is checked second.
    const UpdateRecord record = UpdateRecord::load();
    if (record.isValid()) {
        enterDownloaded(record.version, record.filePath);
    }
    if (m_updateManager->isDownloading()) {
        m_newVersion = m_updateManager->getDownloadingVersion();
        enterDownloading();
    }
}
