// The main window's settings menu, left tabs, view page and virtual devices page.
#include "cast/core/DiZazaDuviri.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "media/render/YUVOpenGLWidget.h"
#include "platform/PlatformLayer.h"
#include "platform/camera/VirtualCameraSetup.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/widgets/CustomMenuItem.h"
#include "screens/widgets/SwitchButton.h"
#include "screens/widgets/inputDialog.h"
#include "services/ConfigManager.h"
#include "services/WriteLog.h"
#include "shell/MainWindow.h"
#include "shell/RestartRequest.h"
#include "update/AboutWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Size of both stream views, the view page's and the camera preview, in pixels.
constexpr int kViewWidth = 528;
constexpr int kViewHeight = 360;
constexpr int kItemWidth = 528;
// Fixed size of each row on the virtual devices page: title and subtitle on the left, switch on
// the right.
constexpr int kItemHeight = 48;
constexpr int kComboWidth = 240;
constexpr int kComboHeight = 38;
constexpr int kSwitchWidth = 48;
constexpr int kSwitchHeight = 24;

// Style for the camera list; the arrow image comes from the program's Qt resources.
const char* const kComboBoxStyle
    = "QComboBox{font-size:14px;border:none;border-radius:4px;background:rgba(0, 0, 0, 0.08);}"
      "QComboBox::drop-down{width:36px;border:none;}"
      "QComboBox::down-arrow{image:url(:/res/ic_combox_down.png);}"
      "QComboBox QAbstractItemView{border:1px solid #CCCCCC;border-radius:8px;background:#FFFFFF;}"
      "QComboBox QAbstractItemView::item{margin:2px 5px;border-radius:4px;}"
      "QComboBox QAbstractItemView::item:hover{background:rgba(0, 0, 0, 0.08);}"
      "QComboBox QAbstractItemView::item:selected{background:rgba(0, 0, 0, 0.08);color:black;}";

constexpr int kSettingMenuWidth = 208;
constexpr int kSideMenuWidth = 120;
// Between the settings menu's right edge and a side menu.
constexpr int kSideMenuGap = 20;
// How far a side menu rises above the settings button, in fifths of the settings menu's height;
// popupSideMenu does the sum.
constexpr int kLanguageMenuFifths = 3;
constexpr int kInvitationMenuFifths = 2;

const char* const kArrowIcon = ":/res/ic_arrow_right.png";
const char* const kSelectIcon = ":/res/ic_select.png";
const char* const kSimplifiedChinese = "简体中文";
const char* const kMicSource = "mic";
const char* const kCameraSource = "camera";

const char* const kSettingMenuStyle
    = "QMenu{ background-color:#FFFFFF; border-radius: 5px;border: 1px solid rgba(0,0,0,0.1);}QMenu::item { "
      "padding:10px 10px 10px 10px; background-color:#FFFFFF; }QMenu::item:selected { background-color: #E5E5E5; "
      "}QMenu::item:hover { background-color: #E5E5E5; }";
const char* const kLanguageMenuStyle
    = "QMenu::item {padding:8px; background-color:#FFFFFF;font-size:14px;}QMenu::item:selected { background-color: "
      "#E5E5E5; }QMenu::icon { width: 16px; height: 16px;padding-left:8px;}QMenu::item:!selected QMenu::icon { image: "
      "none; }QMenu{ background-color:#FFFFFF;border-radius: 5px;border: 1px solid rgba(0,0,0,0.1);}QMenu::icon { "
      "width: 20px; height: 20px; }";
const char* const kInvitationMenuStyle
    = "QMenu::item {padding:10px; background-color:#FFFFFF;font-size:14px;}QMenu::item:selected { background-color: "
      "#E5E5E5; }QMenu::icon { width: 16px; height: 16px; padding-left:5px;}QMenu::item:!selected QMenu::icon { "
      "image: none; }QMenu{ background-color:#FFFFFF;border-radius: 5px;border: 1px solid rgba(0,0,0,0.1);}";

// Tab button looks used by updateLeftTab; the selected one differs only in blue text and a grey
// background.
const char* const kTabStyle
    = "width:160px;height:48px;color:#000000;font-size: 16px;text-align:left;padding-left:10px;";
const char* const kSelectedTabStyle = "width:160px;height:48px;color:#1890FF;font-size: "
                                      "16px;text-align:left;padding-left:10px;background-color:#EEEEEE;";

// Marks one entry of a two-entry side menu: only the marked one shows its icon.
void markEntry(QAction* marked, QAction* other)
{
    marked->setChecked(true);
    marked->setIconVisibleInMenu(true);
    other->setChecked(false);
    other->setIconVisibleInMenu(false);
}

QAction* createSideEntry(const QString& text, QMenu* menu)
{
    // Every side entry carries the same check icon; markEntry and updateLanguageActions decide
    // which entry shows it.
    auto* action = new QAction(QIcon(kSelectIcon), text, menu);
    action->setCheckable(true);
    menu->addAction(action);
    return action;
}

// Fills and returns the widget passed in, so it stays under the caller's parent. The switch is
// sized and coloured here but not connected.
QWidget* createVirtualDevicesItemWidgets(QString title, QString subtitle, SwitchButton* button, QWidget* item)
{
    item->setFixedSize(kItemWidth, kItemHeight);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new QLabel(MainWindow::tr("%1").arg(title), item);
    titleLabel->setStyleSheet("font-weight: bold;font-size: 14px;background-color: transparent;");
    auto* subtitleLabel = new QLabel(subtitle, item);
    subtitleLabel->setStyleSheet("color: gray;font-size: 14px;background-color: transparent; ");
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    button->SetSize(kSwitchWidth, kSwitchHeight);
    button->SetActiveColor(QColor("#096DD9"));
    button->SetInactiveColor(QColor("#c0c0c0"));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(texts);
    row->addStretch();
    row->addWidget(button);
    return item;
}

} // namespace

void MainWindow::initSettingMenu()
{
    // Parented to the window, unlike the side menus below.
    m_settingMenu = new QMenu(this);
    m_settingMenu->setObjectName("settingMenu");
    m_settingMenu->setFixedWidth(kSettingMenuWidth);
    m_settingMenu->setStyleSheet(kSettingMenuStyle);
    // Each row is a CustomMenuItem inside a QWidgetAction. Only the two rows with an arrow icon
    // open a side menu.
    QAction* about = createCustomMenuItem(tr("About"), QString(), m_settingMenu);
    QAction* deviceName = createCustomMenuItem(tr("Device name"), QString(), m_settingMenu);
    m_languageAction = createCustomMenuItem(tr("Language"), kArrowIcon, m_settingMenu);
    m_invitationAction = createCustomMenuItem(tr("Invitation"), kArrowIcon, m_settingMenu);
    // Built and wired but never offered.
    QAction* audioCable = createCustomMenuItem(tr("Virtual Audio Cable"), QString(), m_settingMenu);
    QAction* logs = createCustomMenuItem(tr("Get Logs"), QString(), m_settingMenu);
    // Only these five rows are added, in this order.
    m_settingMenu->addActions({ about, deviceName, m_languageAction, m_invitationAction, logs });

    // The side menus are windows of their own, beside the settings menu rather than inside it.
    m_languageMenu = new QMenu(tr("Language"));
    m_languageMenu->setObjectName("languageMenu");
    // The menu has no Qt parent, so its deletion is left to deleteWithWindow.
    deleteWithWindow(m_languageMenu);
    m_languageMenu->setFixedWidth(kSideMenuWidth);
    m_languageMenu->setStyleSheet(kLanguageMenuStyle);
    m_englishAction = createSideEntry(tr("English"), m_languageMenu);
    m_chineseAction = createSideEntry(QString::fromUtf8(kSimplifiedChinese), m_languageMenu);
    // The stored language is marked each time the menu opens.
    markEntry(m_englishAction, m_chineseAction);

    m_invitationMenu = new QMenu(tr("Invitation"));
    m_invitationMenu->setObjectName("invitationMenu");
    deleteWithWindow(m_invitationMenu);
    m_invitationMenu->setFixedWidth(kSideMenuWidth);
    m_invitationMenu->setStyleSheet(kInvitationMenuStyle);
    m_autoAcceptAction = createSideEntry(tr("Auto-accept"), m_invitationMenu);
    m_notifyAction = createSideEntry(tr("Notify me"), m_invitationMenu);
    // A stored true means auto-accept. changeAutoAccept and changeNotify write the same meaning.
    if (ConfigManager::instance()->getValue(SettingKey::Invitation).toBool()) {
        markEntry(m_autoAcceptAction, m_notifyAction);
    } else {
        markEntry(m_notifyAction, m_autoAcceptAction);
    }

    connect(about, &QAction::triggered, this, &MainWindow::showAoubtWidget);
    connect(deviceName, &QAction::triggered, this, &MainWindow::onDeviceNameActionTriggered);
    // Each arrow row opens its own side menu and passes the other row so that row's highlight is
    // cleared.
    connect(m_languageAction, &QAction::triggered, this,
        [this] { popupSideMenu(m_languageAction, m_invitationAction, m_languageMenu, kLanguageMenuFifths); });
    connect(m_invitationAction, &QAction::triggered, this,
        [this] { popupSideMenu(m_invitationAction, m_languageAction, m_invitationMenu, kInvitationMenuFifths); });
    connect(audioCable, &QAction::triggered, this, &MainWindow::onVirtualAudioCableActionTriggered);
    connect(logs, &QAction::triggered, this, &MainWindow::openLogFolder);
    connect(m_englishAction, &QAction::triggered, this, &MainWindow::changeEnglish);
    connect(m_chineseAction, &QAction::triggered, this, &MainWindow::changeSimplifiedChinese);
    connect(m_autoAcceptAction, &QAction::triggered, this, &MainWindow::changeAutoAccept);
    connect(m_notifyAction, &QAction::triggered, this, &MainWindow::changeNotify);
    // The arrow rows are not checkable, so their highlight is driven only by emitting toggled by
    // hand: true in popupSideMenu, false here when the side menu closes.
    connect(m_languageMenu, &QMenu::aboutToHide, this, [this] { emit m_languageAction->toggled(false); });
    connect(m_invitationMenu, &QMenu::aboutToHide, this, [this] { emit m_invitationAction->toggled(false); });
    // A choice in a side menu ends the whole menu, so a question it asks is not hidden behind it.
    connect(m_languageMenu, &QMenu::triggered, m_settingMenu, &QMenu::hide);
    connect(m_invitationMenu, &QMenu::triggered, m_settingMenu, &QMenu::hide);
    // Every click of the settings button opens the menu anew.
    connect(m_settingsButton, &QPushButton::clicked, this, &MainWindow::execSettingMenu);
}

QAction* MainWindow::createCustomMenuItem(const QString& text, const QString& icon, QMenu* menu)
{
    auto* item = new CustomMenuItem(text, QIcon(icon), menu);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(item);
    // Lets toggled, emitted explicitly elsewhere in this file, switch the row widget's highlight.
    connect(action, &QAction::toggled, item, &CustomMenuItem::updateSelection);
    return action;
}

void MainWindow::execSettingMenu()
{
    // The vertical position puts the menu's bottom edge on the button's top edge. For example, a
    // button top at y=700 and a menu height of 250 open the menu at y=450.
    const QPoint buttonTopLeft = m_settingsButton->mapToGlobal(QPoint(0, 0));
    const int menuHeight = m_settingMenu->sizeHint().height();
    qDebug() << "settings menu: button at" << buttonTopLeft << "button height" << m_settingsButton->height()
             << "menu height" << menuHeight;
    // Opens above the button.
    m_settingMenu->exec(QPoint(buttonTopLeft.x() + m_settingsButton->x(), buttonTopLeft.y() - menuHeight));
}

void MainWindow::popupSideMenu(QAction* entry, QAction* otherEntry, QMenu* side, int fifths)
{
    // Highlights the row that opened this side menu and clears the other, so only one arrow row
    // looks active.
    emit entry->toggled(true);
    emit otherEntry->toggled(false);
    // Triggering the entry closed the settings menu; it stays open beside its side menu.
    m_settingMenu->popup(m_settingMenu->pos());
    // The side menu sits kSideMenuGap to the right of the settings menu. It rises by fifths of the
    // settings menu's height with integer division: a height of 252 gives 252/5=50, so the
    // language menu (3) opens 150 px above the button top and the invitation menu (2) opens 100 px
    // above it.
    const QPoint buttonTopLeft = m_settingsButton->mapToGlobal(QPoint(0, 0));
    const QSize menuSize = m_settingMenu->sizeHint();
    const QPoint at(
        buttonTopLeft.x() + menuSize.width() + kSideMenuGap, buttonTopLeft.y() - menuSize.height() / 5 * fifths);
    // The invitation entries need no refresh here, because changeAutoAccept and changeNotify mark
    // them when chosen.
    if (side == m_languageMenu) {
        updateLanguageActions();
    }
    qDebug() << "side menu" << side->objectName() << "at" << at << "settings menu height" << menuSize.height();
    side->popup(at);
}

void MainWindow::showAoubtWidget()
{
    showAboutBox();
}

void MainWindow::onDeviceNameActionTriggered()
{
    // The dialog is built once and then reused on every later opening.
    if (!m_renameDialog) {
        m_renameDialog = new inputDialog(this);
        deleteWithWindow(m_renameDialog);
        m_renameDialog->initRenameDiaolog();
        // The stored name is loaded only when the dialog is first built.
        m_renameDialog->setDevicename(ConfigManager::instance()->getValue(SettingKey::DeviceName).toString());
        connect(m_renameDialog, &inputDialog::signSaveDeviceName, this,
            [this](QString newName, QString) { slotChangeDeviceName(newName); });
    }
    m_renameDialog->show();
}

void MainWindow::slotChangeDeviceName(QString newDeviceName)
{
    // Receivers, the connect page and the settings file all get the name as it is stored.
    const QString name = ConfigManager::cutDeviceName(newDeviceName);
    // An empty result changes nothing and leaves the dialog open, so the user can try again.
    if (name.isEmpty()) {
        qDebug() << "slotChangeDeviceName: empty name ignored";
        return;
    }
    // Closed before the name is spread, so the dialog goes away as soon as a usable name is
    // accepted.
    closeRenameDialog();
    setConnectPageDeviceName(name);
    DiZazaDuviri::getInstance()->setName(name.toStdString());
    ConfigManager::instance()->setValue(SettingKey::DeviceName, name);
}

void MainWindow::changeEnglish()
{
    whetherToRestart(LanguageType::English);
}

void MainWindow::changeSimplifiedChinese()
{
    whetherToRestart(LanguageType::Chinese);
}

void MainWindow::whetherToRestart(LanguageType lang)
{
    // Modal: exec blocks until the user answers.
    QMessageBox box(QMessageBox::Information, tr("Prompt"),
        tr("Modifying the language requires a system restart to take effect."), QMessageBox::Yes | QMessageBox::No,
        this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setObjectName("restartQuestion");
    box.button(QMessageBox::Yes)->setText(tr("Yes"));
    box.button(QMessageBox::No)->setText(tr("No"));
    // Choosing No or closing the box keeps the current language, and nothing is stored.
    if (box.exec() != QMessageBox::Yes) {
        return;
    }
    // The language is applied and stored before the restart is recorded and the loop is told to
    // end.
    changeLanguage(lang);
    ConfigManager::instance()->setValue(SettingKey::Language, QVariant::fromValue(lang));
    // The new copy starts once this one has let go of the lock and written its settings.
    RestartRequest::record();
    QCoreApplication::exit(0);
}

void MainWindow::updateLanguageActions()
{
    // A stored value that matches neither language leaves both entries unmarked.
    const auto language = ConfigManager::instance()->getValue(SettingKey::Language).value<LanguageType>();
    const bool isEnglish = language == LanguageType::English;
    const bool isChinese = language == LanguageType::Chinese;
    m_englishAction->setChecked(isEnglish);
    m_englishAction->setIconVisibleInMenu(isEnglish);
    m_chineseAction->setChecked(isChinese);
    m_chineseAction->setIconVisibleInMenu(isChinese);
}

void MainWindow::changeAutoAccept()
{
    // Marks the entry at once, because the side menu's triggered signal also hides the settings
    // menu.
    markEntry(m_autoAcceptAction, m_notifyAction);
    ConfigManager::instance()->setValue(SettingKey::Invitation, true);
}

void MainWindow::changeNotify()
{
    markEntry(m_notifyAction, m_autoAcceptAction);
    ConfigManager::instance()->setValue(SettingKey::Invitation, false);
}

void MainWindow::onVirtualAudioCableActionTriggered() { }

void MainWindow::openLogFolder()
{
    // The folder the log writer really uses, which need not be beside the program.
    const QString folder = WriteLog::getInstance()->logFolder();
    qDebug() << "Get Logs:" << folder;
    // The result arrives through the callback. Only a failed open shows a message.
    PlatformLayer::desktop()->openFolder(QUrl::fromLocalFile(folder), this, [this, folder](bool opened) {
        if (opened) {
            return;
        }
        // Without a file manager the user still learns where to look.
        auto* box = new QMessageBox(QMessageBox::Information, tr("Prompt"),
            tr("The log folder could not be opened. The logs are in:\n%1").arg(QDir::toNativeSeparators(folder)),
            QMessageBox::Ok, this);
        box->setObjectName("logFolderMessage");
        // Plain text, so characters in the path are not read as markup. Selectable, so the path
        // can be copied.
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->button(QMessageBox::Ok)->setText(tr("OK"));
        // Non-modal, and deleted when closed.
        box->open();
    });
}

// Restyles every tab button from one table. The button whose name equals tab gets its selected
// icon and style, and all others get normal ones; with tab equal to kTabView, only the view button
// turns blue.
void MainWindow::updateLeftTab(const QString& tab)
{
    struct Tab
    {
        QPushButton* button;
        const char* name; // nullptr: never selected
        const char* normalIcon;
        const char* selectedIcon;
    };
    const Tab tabs[] = {
        { m_connectButton, kTabConnect, ":/res/ic_connect_nor.png", ":/res/ic_connect_sel.png" },
        { m_viewButton, kTabView, ":/res/ic_view_nor.png", ":/res/ic_view_sel.png" },
        { m_shareItemsButton, kTabShareItems, ":/res/ic_ShareItems_nor.png", ":/res/ic_ShareItems_sel.png" },
        { m_virtualDevicesButton, kTabVirtualDevices, ":/res/ic_virtualDevice_nor.png",
            ":/res/ic_virtualDevice_sel.png" },
        { m_whiteBoardButton, nullptr, ":/res/ic_whiteBoard_nor.png", nullptr },
    };
    for (const Tab& each : tabs) {
        // A tab whose button was not created is skipped.
        if (!each.button) {
            continue;
        }
        // A tab with no name never matches, so its missing selected icon is never used.
        const bool selected = each.name && tab == QLatin1String(each.name);
        each.button->setIcon(QIcon(selected ? each.selectedIcon : each.normalIcon));
        each.button->setStyleSheet(selected ? kSelectedTabStyle : kTabStyle);
    }
}

void MainWindow::leaveConnectTabForReceiverPage()
{
    // Viewing the receiver and mirroring to it exclude each other.
    if (m_connectedWidget) {
        // Stops the connected session first, then the mirroring control.
        m_connectedWidget->on_stopButton_clicked();
    }
    onStopMirrorContrl();
}

void MainWindow::showViewWidget()
{
    qDebug() << "showViewWidget";
    // Reselecting the current tab does nothing, so the receiver is not asked again.
    if (m_currentTab == QLatin1String(kTabView)) {
        return;
    }
    if (m_currentTab == QLatin1String(kTabConnect)) {
        leaveConnectTabForReceiverPage();
    }
    m_stackedWidget->setCurrentWidget(m_viewPage);
    // m_currentTab is set before updateLeftTab, which reads it.
    m_currentTab = kTabView;
    updateLeftTab(m_currentTab);
    // The first call here creates the view stream widget through viewStreamWidget.
    const std::string deviceId = connectPageDeviceId();
    DiZazaDuviri::getInstance()->getZkLocalRereManager()->requestLocalRere(deviceId);
    viewStreamWidget()->setDeviceId(deviceId);
}

void MainWindow::showVirtualDevicesWidget()
{
    qDebug() << "showVirtualDevicesWidget";
    if (m_currentTab == QLatin1String(kTabVirtualDevices)) {
        return;
    }
    if (m_currentTab == QLatin1String(kTabConnect)) {
        leaveConnectTabForReceiverPage();
    } else if (m_currentTab == QLatin1String(kTabView)) {
        // Leaving the view page detaches the view stream's sink before the camera page takes over.
        viewStreamWidget()->removeMediaSink(nullptr);
    }
    m_stackedWidget->setCurrentWidget(m_virtualDevicesPage);
    m_currentTab = kTabVirtualDevices;
    updateLeftTab(m_currentTab);
    const std::string deviceId = connectPageDeviceId();
    // The camera preview is created here on first visit, still hidden until the camera switch is
    // turned on.
    DiZazaDuviri::getInstance()->getMediaPusherManager()->checkMediaDevice(deviceId);
    cameraPreviewWidget()->setDeviceId(deviceId);
}

// The receiver's answer is not shown: the lists stay as they are.
void MainWindow::updateVirtualDeviceList(std::string, std::string) { }

void MainWindow::slot_OnCameraBtnClicked(bool status)
{
    YUVOpenGLWidget* preview = cameraPreviewWidget();
    // The preview and the camera list follow the switch.
    preview->setVisible(status);
    m_cameraComboBox->setVisible(status);
    // Stopped in every case, so switching off ends playback and switching on starts afresh.
    preview->stopPlaying();
    // With an empty camera list, the preview is shown but nothing is requested or played.
    if (status && m_cameraComboBox->count() > 0) {
        requestCameraPush();
        preview->showMask();
        preview->startPlaying();
    }
}

void MainWindow::slot_OnMicrophoneBtnClicked(bool status)
{
    if (m_microphoneComboBox) {
        m_microphoneComboBox->setVisible(status);
    }
}

void MainWindow::onCameraChosen()
{
    // Also ignores index changes while the switch is off, such as those fired when the list is
    // filled.
    if (m_cameraComboBox->count() == 0 || !m_cameraSwitch->GetStatus()) {
        return;
    }
    m_cameraName = m_cameraComboBox->currentText();
    cameraPreviewWidget()->stopPlaying();
    // Stop, request the new camera, then restart, so the preview does not keep playing the old
    // stream.
    requestCameraPush();
    cameraPreviewWidget()->startPlaying();
}

void MainWindow::requestCameraPush()
{
    // The camera name is passed in the local 8-bit encoding and the microphone name as UTF-8.
    DiZazaDuviri::getInstance()->getMediaPusherManager()->invitePush(kMicSource, kCameraSource, m_connectedDeviceId,
        m_cameraName.toLocal8Bit().toStdString(), m_microphoneName.toStdString());
}

void MainWindow::connectSettingsSignals() { }
QWidget* MainWindow::createViewWidget()
{
    auto* page = new QWidget(this);
    page->setObjectName("viewPage");
    page->setContentsMargins(20, 0, 0, 100);
    // The layout installs itself on the page; viewStreamWidget later adds the stream to it through
    // layout().
    new QVBoxLayout(page);
    page->setFixedSize(kPageWidth, kPageHeight);
    return page;
}

// The stream views are made on first use, not with the window: one OpenGL view in it makes the whole window
// draw through OpenGL, and the start would wait for the OpenGL driver to load.
YUVOpenGLWidget* MainWindow::viewStreamWidget()
{
    // Built on first call only; every later call returns the same widget.
    if (!m_viewStreamWidget) {
        m_viewStreamWidget = new YUVOpenGLWidget(m_viewPage);
        m_viewStreamWidget->setObjectName("viewStream");
        m_viewStreamWidget->hideVoiceBth();
        m_viewStreamWidget->setFixedSize(kViewWidth, kViewHeight);
        m_viewStreamWidget->move(20, 40);
        m_viewPage->layout()->addWidget(m_viewStreamWidget);
        m_viewStreamWidget->show();
    }
    return m_viewStreamWidget;
}

YUVOpenGLWidget* MainWindow::cameraPreviewWidget()
{
    if (!m_virtualDevicesStreamWidget) {
        m_virtualDevicesStreamWidget = new YUVOpenGLWidget(m_virtualDevicesPage);
        m_virtualDevicesStreamWidget->setObjectName("cameraPreview");
        m_virtualDevicesStreamWidget->hideVoiceBth();
        m_virtualDevicesStreamWidget->setFixedSize(kViewWidth, kViewHeight);
        m_virtualDevicesStreamWidget->hide();
        // Below the camera list, above the closing stretch.
        auto* layout = static_cast<QVBoxLayout*>(m_virtualDevicesPage->layout());
        // The layout then holds the switch row, the list and the stretch (count 3), so inserting
        // at 2 puts the preview just before the stretch.
        layout->insertWidget(layout->count() - 1, m_virtualDevicesStreamWidget);
    }
    return m_virtualDevicesStreamWidget;
}

QWidget* MainWindow::createVirtualDevicesWidget()
{
    // The virtual camera check runs once the window is drawn (queueDeviceChecks).
    auto* page = new QWidget(this);
    page->setObjectName("virtualDevicesPage");
    auto* layout = new QVBoxLayout(page);
    m_cameraSwitch = new SwitchButton(page);
    m_cameraSwitch->setObjectName("cameraSwitch");
    auto* item = createVirtualDevicesItemWidgets(
        tr("Remote Camera"), tr("Please select the camera you want to use"), m_cameraSwitch, new QWidget(page));
    layout->addWidget(item);
    m_cameraComboBox = new QComboBox(page);
    m_cameraComboBox->setObjectName("cameraList");
    m_cameraComboBox->setFixedSize(kComboWidth, kComboHeight);
    m_cameraComboBox->setStyleSheet(kComboBoxStyle);
    // Hidden until the camera switch turns it on.
    m_cameraComboBox->hide();
    layout->addWidget(m_cameraComboBox);
    // The camera preview goes here when first needed (cameraPreviewWidget).
    layout->addStretch();
    connect(m_cameraSwitch, &SwitchButton::Clicked, this, &MainWindow::slot_OnCameraBtnClicked);
    // Any change of the chosen camera goes through onCameraChosen.
    connect(m_cameraComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MainWindow::onCameraChosen);
    return page;
}

void MainWindow::onVirtualCameraActionTriggered()
{
    VirtualCameraSetup::ensureInstalled();
}

void MainWindow::closeSettingsDialogs()
{
    // Closes the About box, if one was made, and the rename dialog.
    if (m_aboutWidget) {
        m_aboutWidget->close();
    }
    closeRenameDialog();
}

void MainWindow::closeRenameDialog()
{
    if (m_renameDialog) {
        m_renameDialog->close();
    }
}
