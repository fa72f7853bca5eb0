/*
 * Shows the page for a connected receiver. Above an idle face with Mirror and Mirror control
 * buttons, a source link and a hidden permission hint sit a header, with the receiver name and an
 * exit button, and a picture. While mirroring, that face gives way to a panel with this computer's
 * name, a running time and volume, pause and stop buttons. m_mirrorState moves Idle → Mirroring ↔
 * Paused → Idle, and the timer and button icons follow it. The source menu sets m_extend, which
 * getCurrentSource later reads to open or close the extend screen. An application-wide event
 * filter hides the menu on any press outside it.
 */
#include "screens/connected/ConnectedWidget.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/mirror/MirroControlManager.h"
#include "media/MediaResources.h"
#include "media/capture/extendScreenManager.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "services/MacPermissionBridge.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr const char* kExitIcon = ":/res/ic_exit.png";
constexpr const char* kIdleImage = ":/res/ic_present.png";
constexpr const char* kMirroringImage = ":/res/ic_present_play.png";
constexpr const char* kArrowIcon = ":/res/ic_arrow.png";
constexpr const char* kSelectIcon = ":/res/ic_select.png";
constexpr const char* kComputerIcon = ":/res/ic_computer.png";
constexpr const char* kVoiceOnIcon = ":/res/ic_voice_on.png";
constexpr const char* kVoiceOffIcon = ":/res/ic_voice_off.png";
constexpr const char* kPauseIcon = ":/res/ic_pause.png";
constexpr const char* kResumeIcon = ":/res/ic_resume.png";
constexpr const char* kStopIcon = ":/res/ic_stop.png";

constexpr const char* kActionButtonStyle = "background-color: #1890FF; color: #FFFFFF; border: none;border-radius:5px;";
constexpr const char* kMenuStyle = "QMenu { background-color: #FFFFFF; border: 1px solid rgba(0,0,0,0.1); "
                                   "border-radius: 5px; font-size: 14px; }"
                                   "QMenu::item { min-height: 24px; background-color: #FFFFFF; "
                                   "font-size: 14px; padding-left: 5px; }"
                                   "QMenu::item:selected { background-color: #E5E5E5; color: #000000; }"
                                   "QMenu::icon { width: 16px; height: 16px; padding-left: 5px; }";
constexpr int kSourceIndentPx = 115;

QString sourceLink(const QString& caption)
{
    return "<a href='#' style='text-decoration:none;color:#1890FF;'>" + caption + "</a>";
}

QPushButton* makeIconButton(const char* icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(icon));
    button->setFixedSize(24, 24);
    return button;
}

} // namespace

ConnectedWidget::ConnectedWidget(QString deviceName, bool, QWidget* parent)
    : QWidget(parent)
    , m_deviceName(std::move(deviceName))
    , m_sourceCaption(tr("Source:Share full screen"))
{
    MediaResources::ensureLoaded();
    // An application filter sees presses aimed at any widget, so eventFilter can close the menu
    // wherever the user clicks; the destructor removes it.
    qApp->installEventFilter(this);
    m_extendScreenManager = std::make_shared<extendScreenManager>(this);

    m_pageLayout = new QVBoxLayout;
    // The build helpers create the member widgets that the connect calls below use, so they must
    // run first. buildSourceMenu follows buildIdleFace because showSourceChoice writes
    // m_sourceLabel.
    m_pageLayout->addLayout(buildHeaderRow());
    m_pageLayout->addSpacing(90);
    m_pageLayout->addLayout(buildImageRow());
    m_pageLayout->addSpacing(40);
    m_idleFace = buildIdleFace();
    m_pageLayout->addWidget(m_idleFace);
    m_mirrorPanel = buildMirroringPanel();
    m_pageLayout->addWidget(m_mirrorPanel, 0, Qt::AlignHCenter);
    m_pageLayout->addStretch();
    m_pageLayout->setContentsMargins(40, 40, 40, 0);
    setLayout(m_pageLayout);
    setFixedSize(kPageWidth, kPageHeight);
    buildSourceMenu();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ConnectedWidget::onElapsedTick);

    connect(m_exitButton, &QPushButton::clicked, this, &ConnectedWidget::onExitBtnClicked);
    connect(m_mirrorButton, &QPushButton::clicked, this, &ConnectedWidget::onMirrorBtnClicked);
    connect(m_controlButton, &QPushButton::clicked, this, &ConnectedWidget::onControl);
    connect(m_sourceLabel, &QLabel::linkActivated, this, &ConnectedWidget::showSelectSourceWidget);
    connect(m_arrowButton, &QPushButton::clicked, this, &ConnectedWidget::showSelectSourceWidget);
    connect(m_volumeButton, &QPushButton::clicked, this, &ConnectedWidget::on_volumeButton_clicked);
    connect(m_playPauseButton, &QPushButton::clicked, this, &ConnectedWidget::on_playPauseButton_clicked);
    connect(m_stopButton, &QPushButton::clicked, this, &ConnectedWidget::on_stopButton_clicked);

    // Starts in the idle look: idle picture, source link shown, mirror panel and hint hidden.
    initConnectedWdiget();
    hide();
    // The waiting panel is created after the page is hidden and stays hidden until
    // showMirrorWaitingWidget.
    buildWaitingPanel();
}

ConnectedWidget::~ConnectedWidget()
{
    // Removed first so the filter cannot run on a half-destroyed page.
    qApp->removeEventFilter(this);
    m_mirrorState = Idle;
    // An extend screen is open only when that source was chosen, so only then is it closed.
    if (m_extend) {
        m_extendScreenManager->closeExtendScreen();
    }
    // The menu is created without a parent, so the page deletes it itself.
    delete m_menu;
}

QHBoxLayout* ConnectedWidget::buildHeaderRow()
{
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(tr("You are connected"), this);
    m_titleLabel->setStyleSheet("font-weight: bold; font-size: 14px;");
    // Receiver names come from the network: never read as markup.
    m_deviceNameLabel = new QLabel(m_deviceName, this);
    m_deviceNameLabel->setTextFormat(Qt::PlainText);
    m_deviceNameLabel->setStyleSheet("color: gray; font-size: 14px;");
    titleBlock->addWidget(m_titleLabel);
    titleBlock->addWidget(m_deviceNameLabel);

    m_exitButton = new QPushButton(this);
    m_exitButton->setIcon(QIcon(kExitIcon));
    m_exitButton->setIconSize(QSize(36, 36));
    m_exitButton->setStyleSheet(
        "QPushButton:hover {    background-color: #F5F5F5;}QPushButton {        border: none;    "
        "border-radius: 18px;}");

    auto* header = new QHBoxLayout;
    header->addLayout(titleBlock);
    header->addStretch();
    header->addWidget(m_exitButton);
    return header;
}

QHBoxLayout* ConnectedWidget::buildImageRow()
{
    m_imageLabel = new QLabel(this);
    auto* row = new QHBoxLayout;
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_imageLabel, 0, Qt::AlignHCenter);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

QWidget* ConnectedWidget::buildIdleFace()
{
    auto* face = new QWidget(this);
    m_mirrorButton = new QPushButton(tr("Mirror"), face);
    m_controlButton = new QPushButton(tr("Mirror control"), face);
    // Both buttons share the same size and blue style.
    for (QPushButton* button : { m_mirrorButton, m_controlButton }) {
        button->setFixedSize(128, 40);
        button->setStyleSheet(kActionButtonStyle);
    }
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    buttonRow->addWidget(m_mirrorButton);
    buttonRow->addSpacing(-80);
    buttonRow->addWidget(m_controlButton);

    m_sourceLabel = new QLabel(face);
    // Rich text lets the source caption appear as a link. With external links off, a click emits
    // linkActivated, which opens the menu, instead of following the '#' target.
    m_sourceLabel->setTextFormat(Qt::RichText);
    m_sourceLabel->setOpenExternalLinks(false);
    m_arrowButton = new QPushButton(face);
    m_arrowButton->setIcon(QIcon(kArrowIcon));
    m_arrowButton->setFixedSize(12, 8);
    m_arrowButton->setStyleSheet(
        "QPushButton { border: none; background: none; }QPushButton::menu-indicator { image: none; }");
    auto* sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(0);
    // The source row and the hint row both start after the same fixed indent, so their text lines
    // up.
    sourceRow->addItem(new QSpacerItem(kSourceIndentPx, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    sourceRow->addWidget(m_sourceLabel);
    sourceRow->addWidget(m_arrowButton);
    sourceRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_hintLabel = new QLabel(
        tr("To mirror, enable screen recording for Ostreva in System Settings.\nThen you need to restart Ostreva."),
        face);
    m_hintLabel->setStyleSheet("color: red;");
    // The hint shows only after a screen-recording permission request is refused in
    // onMirrorBtnClicked.
    m_hintLabel->hide();
    auto* hintRow = new QHBoxLayout;
    hintRow->addItem(new QSpacerItem(kSourceIndentPx, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    hintRow->addWidget(m_hintLabel);
    hintRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(buttonRow);
    column->addSpacing(12);
    column->addLayout(sourceRow);
    column->addLayout(hintRow);
    return face;
}

QWidget* ConnectedWidget::buildMirroringPanel()
{
    auto* panel = new QWidget(this);
    panel->setFixedSize(382, 72);
    panel->setStyleSheet(
        "QWidget{background: rgba(0,0,0,0.04);border-radius:2px;}QLabel{background:transparent;}QPushButton{"
        "background:transparent;}");
    auto* computer = new QLabel(panel);
    computer->setFixedSize(32, 32);
    computer->setPixmap(QPixmap(kComputerIcon));
    m_ownNameLabel = new QLabel(panel);
    // This computer's name is set from outside in startMirror and is shown as plain text.
    m_ownNameLabel->setTextFormat(Qt::PlainText);
    m_ownNameLabel->setFixedSize(184, 24);
    m_timeLabel = new QLabel("00:00:00", panel);
    m_timeLabel->setFixedSize(92, 24);
    m_timeLabel->setStyleSheet("color:#1890FF");
    m_volumeButton = makeIconButton(kVoiceOnIcon, panel);
    m_playPauseButton = makeIconButton(kPauseIcon, panel);
    m_stopButton = makeIconButton(kStopIcon, panel);

    auto* nameBlock = new QVBoxLayout;
    nameBlock->setContentsMargins(0, 0, 0, 0);
    nameBlock->addWidget(m_ownNameLabel);
    nameBlock->addWidget(m_timeLabel);
    auto* row = new QHBoxLayout(panel);
    row->setSpacing(0);
    row->setContentsMargins(24, 12, 24, 12);
    row->addWidget(computer, 0, Qt::AlignVCenter);
    row->addLayout(nameBlock);
    row->addStretch();
    row->addWidget(m_volumeButton, 0, Qt::AlignVCenter);
    row->addSpacing(16);
    row->addWidget(m_playPauseButton, 0, Qt::AlignVCenter);
    row->addSpacing(16);
    row->addWidget(m_stopButton, 0, Qt::AlignVCenter);
    return panel;
}

void ConnectedWidget::buildSourceMenu()
{
    // Parentless, so the menu opens as its own top-level window, and its geometry is in screen
    // coordinates for eventFilter.
    m_menu = new QMenu;
    m_menu->setFixedSize(173, 50);
    m_menu->setStyleSheet(kMenuStyle);
    m_fullScreenAction = m_menu->addAction(QIcon(kSelectIcon), tr("Share full screen"));
    m_extendScreenAction = m_menu->addAction(QIcon(kSelectIcon), tr("Enable extend screen"));
    connect(m_fullScreenAction, &QAction::triggered, this, &ConnectedWidget::onFullScreenTriggered);
    connect(m_extendScreenAction, &QAction::triggered, this, &ConnectedWidget::onExtendScreenTriggered);
    // Starts with full screen chosen, which also sets the caption and the tick icons.
    showSourceChoice(false);
}

void ConnectedWidget::buildWaitingPanel()
{
    m_waitingPanel = new MirrorInfoWidget(true, this);
    m_waitingPanel->initMirrorWaitingWidget(tr("Mirror"), tr("Waiting for permission to pass"), tr("Cancel"));
    // The panel's cancel is passed straight on as mirrorRequestGivenUp.
    connect(m_waitingPanel, &MirrorInfoWidget::cancel, this, &ConnectedWidget::mirrorRequestGivenUp);
}

void ConnectedWidget::initConnectedWdiget()
{
    m_imageLabel->setPixmap(QPixmap(kIdleImage));
    m_sourceLabel->setText(sourceLink(m_sourceCaption));
    m_hintLabel->hide();
    m_mirrorPanel->hide();
    m_idleFace->show();
}

// Only a start request changes anything; false leaves the page as it is. Sound is reset to on and
// the pause icon restored each time.
void ConnectedWidget::startMirror(bool start, QString name)
{
    if (!start) {
        return;
    }
    m_mirrorState = Mirroring;
    m_soundOn = true;
    m_imageLabel->setPixmap(QPixmap(kMirroringImage));
    m_ownNameLabel->setText(name);
    m_timeLabel->setText("00:00:00");
    m_volumeButton->setIcon(QIcon(kVoiceOnIcon));
    m_playPauseButton->setIcon(QIcon(kPauseIcon));
    m_idleFace->hide();
    m_mirrorPanel->show();
    update();
    // m_elapsedSeconds is not reset here; only on_stopButton_clicked sets it back to zero.
    m_timer->start(kTickMs);
}

void ConnectedWidget::onElapsedTick()
{
    // The label shows the count from before this tick. For example, 3725 gives 3725/3600 = 1,
    // (125)/60 = 2 and 5, shown as "01:02:05".
    const int s = m_elapsedSeconds;
    m_timeLabel->setText(QString("%1:%2:%3")
                             .arg(s / 3600, 2, 10, QChar('0'))
                             .arg((s % 3600) / 60, 2, 10, QChar('0'))
                             .arg(s % 60, 2, 10, QChar('0')));
    ++m_elapsedSeconds;
}

void ConnectedWidget::onMirrorBtnClicked()
{
    // Of these permission calls, only the screen-recording result decides whether mirroring is
    // requested or the hint is shown.
    MacPermissionBridge::checkMicrophonePermission();
    MacPermissionBridge::requestLocalNetworkPermission();
    MacPermissionBridge::startBonjourBroadcast();
    if (MacPermissionBridge::requestScreenRecordingPermission()) {
        m_hintLabel->hide();
        emit signMirror();
    } else {
        m_hintLabel->show();
    }
}

void ConnectedWidget::onControl()
{
    emit StartMirrorContrl();
}

void ConnectedWidget::onExitBtnClicked()
{
    emit disconnect();
}

void ConnectedWidget::showSelectSourceWidget()
{
    const QPoint corner = m_arrowButton->mapToGlobal(QPoint(0, 0));
    // The menu opens just below the arrow, moved left by two thirds of its width: 2*173/3 = 115
    // pixels.
    m_menu->exec(QPoint(corner.x() - (2 * m_menu->width()) / 3, corner.y() + m_arrowButton->sizeHint().height()));
}

// Only the chosen action is checkable and shows its tick icon, and the caption is rebuilt to
// match. getCurrentSource and the destructor read m_extend.
void ConnectedWidget::showSourceChoice(bool extend)
{
    m_extend = extend;
    m_fullScreenAction->setCheckable(!extend);
    m_fullScreenAction->setIconVisibleInMenu(!extend);
    m_extendScreenAction->setCheckable(extend);
    m_extendScreenAction->setIconVisibleInMenu(extend);
    m_sourceCaption = extend ? tr("Source:Enable extend screen") : tr("Source:Share full screen");
    m_sourceLabel->setText(sourceLink(m_sourceCaption));
}

void ConnectedWidget::onFullScreenTriggered()
{
    showSourceChoice(false);
}

void ConnectedWidget::onExtendScreenTriggered()
{
    showSourceChoice(true);
}

bool ConnectedWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses while the menu is visible matter. The menu geometry and globalPos are both
    // screen coordinates, so they compare directly.
    if (event->type() == QEvent::MouseButtonPress && m_menu != nullptr && m_menu->isVisible()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        if (!m_menu->geometry().contains(global)) {
            m_menu->hide();
            // Hidden again after kMenuRehideMs. Using m_menu as the context drops the call if the
            // menu is deleted first.
            QTimer::singleShot(kMenuRehideMs, m_menu, &QMenu::hide);
        }
    }
    // The event is never consumed, so the click still reaches its target.
    return QWidget::eventFilter(watched, event);
}

// Besides naming the source, this opens or closes the extend screen to match the current choice.
std::string ConnectedWidget::getCurrentSource()
{
    if (m_extend) {
        m_extendScreenManager->openExtendScreen();
        return "extendScreen";
    }
    m_extendScreenManager->closeExtendScreen();
    return "fullScreen";
}

void ConnectedWidget::setConnectedDeviceInfo(const std::string& deviceId, const std::string& deviceName)
{
    m_connectedDeviceId = deviceId;
    m_connectedDeviceName = deviceName;
    m_deviceNameLabel->setText(QString::fromStdString(deviceName));
}

void ConnectedWidget::setDeviceInfo(const std::string& deviceId, const std::string& ownName)
{
    // m_requestDeviceId and m_ownName are what cancelPendingRequest passes on when a pending
    // request is withdrawn.
    m_requestDeviceId = deviceId;
    m_ownName = ownName;
}

void ConnectedWidget::on_volumeButton_clicked()
{
    m_soundOn = !m_soundOn;
    // The icon and the emitted value both follow the new state, so the first click after
    // startMirror sends false.
    m_volumeButton->setIcon(QIcon(m_soundOn ? kVoiceOnIcon : kVoiceOffIcon));
    emit volumeChanged(m_soundOn);
}

void ConnectedWidget::on_playPauseButton_clicked()
{
    // Pausing stops the timer and resuming restarts it, so the elapsed count excludes paused time.
    // In Idle the button does nothing.
    if (m_mirrorState == Mirroring) {
        emit pauseMirror();
        m_timer->stop();
        m_playPauseButton->setIcon(QIcon(kResumeIcon));
        m_mirrorState = Paused;
    } else if (m_mirrorState == Paused) {
        m_mirrorState = Mirroring;
        m_timer->start(kTickMs);
        m_playPauseButton->setIcon(QIcon(kPauseIcon));
        emit resumeMirror();
    }
}

void ConnectedWidget::on_stopButton_clicked()
{
    // Stop is ignored when nothing is mirroring, so stopMirror is emitted only once per session.
    if (m_mirrorState == Idle) {
        return;
    }
    m_mirrorState = Idle;
    emit stopMirror();
    m_timer->stop();
    // Reset here so the next session's time starts from zero.
    m_elapsedSeconds = 0;
    initConnectedWdiget();
}

void ConnectedWidget::showMirrorWaitingWidget(bool isWaiting)
{
    if (isWaiting) {
        // Only a waiting panel gets the cancel callback, which withdraws the pending permission
        // request through the mirror control manager. It is also placed 15 pixels left of and 20
        // pixels above the centre.
        m_waitingPanel->setCallBack([this] { cancelPendingRequest(); });
        m_waitingPanel->move(
            (width() - m_waitingPanel->width()) / 2 - 15, (height() - m_waitingPanel->height()) / 2 - 20);
    } else {
        m_waitingPanel->move((width() - m_waitingPanel->width()) / 2, (height() - m_waitingPanel->height()) / 2);
    }
    m_waitingPanel->show();
    m_waitingPanel->raise();
}

void ConnectedWidget::cancelPendingRequest()
{
    // m_requestDeviceId is passed as both the first and the third argument.
    DiZazaDuviri::getInstance()->getMirroControlManager()->cancelRequestModeratorPermission(
        m_requestDeviceId, m_ownName, m_requestDeviceId);
}

void ConnectedWidget::closeMirrorWaitingWidget()
{
    // Returns at once if the waiting panel is null.
    if (m_waitingPanel == nullptr) {
        return;
    }
    // An answered request must not be withdrawn when the panel's timeout would have run out.
    m_waitingPanel->stopTimer();
    m_waitingPanel->close();
}
