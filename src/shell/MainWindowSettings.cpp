// The main window's settings menu, left tabs, view page and virtual devices page.
#include "media/render/YUVOpenGLWidget.h"
#include "platform/camera/VirtualCameraSetup.h"
#include "screens/widgets/SwitchButton.h"
#include "screens/widgets/inputDialog.h"
#include "shell/MainWindow.h"
#include "update/AboutWidget.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kViewWidth = 528;
constexpr int kViewHeight = 360;
constexpr int kItemWidth = 528;
constexpr int kItemHeight = 48;
constexpr int kComboWidth = 240;
constexpr int kComboHeight = 38;
constexpr int kSwitchWidth = 48;
constexpr int kSwitchHeight = 24;

const char* const kComboBoxStyle
    = "QComboBox{font-size:14px;border:none;border-radius:4px;background:rgba(0, 0, 0, 0.08);}"
      "QComboBox::drop-down{width:36px;border:none;}"
      "QComboBox::down-arrow{image:url(:/res/ic_combox_down.png);}"
      "QComboBox QAbstractItemView{border:1px solid #CCCCCC;border-radius:8px;background:#FFFFFF;}"
      "QComboBox QAbstractItemView::item{margin:2px 5px;border-radius:4px;}"
      "QComboBox QAbstractItemView::item:hover{background:rgba(0, 0, 0, 0.08);}"
      "QComboBox QAbstractItemView::item:selected{background:rgba(0, 0, 0, 0.08);color:black;}";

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

void MainWindow::initSettingMenu() { }

void MainWindow::updateLeftTab(const QString&) { }

void MainWindow::showViewWidget() { }

void MainWindow::showVirtualDevicesWidget() { }

void MainWindow::updateVirtualDeviceList(std::string, std::string) { }

void MainWindow::connectSettingsSignals() { }

QWidget* MainWindow::createViewWidget()
{
    auto* page = new QWidget(this);
    page->setObjectName("viewPage");
    page->setContentsMargins(20, 0, 0, 100);
    auto* layout = new QVBoxLayout(page);
    m_viewStreamWidget = new YUVOpenGLWidget(page);
    m_viewStreamWidget->hideVoiceBth();
    m_viewStreamWidget->setFixedSize(kViewWidth, kViewHeight);
    m_viewStreamWidget->move(20, 40);
    layout->addWidget(m_viewStreamWidget);
    page->setFixedSize(kPageWidth, kPageHeight);
    return page;
}

QWidget* MainWindow::createVirtualDevicesWidget()
{
    onVirtualCameraActionTriggered();
    auto* page = new QWidget(this);
    page->setObjectName("virtualDevicesPage");
    auto* layout = new QVBoxLayout(page);
    m_cameraSwitch = new SwitchButton(page);
    auto* item = createVirtualDevicesItemWidgets(
        tr("Remote Camera"), tr("Please select the camera you want to use"), m_cameraSwitch, new QWidget(page));
    layout->addWidget(item);
    m_cameraComboBox = new QComboBox(page);
    m_cameraComboBox->setFixedSize(kComboWidth, kComboHeight);
    m_cameraComboBox->setStyleSheet(kComboBoxStyle);
    m_cameraComboBox->hide();
    layout->addWidget(m_cameraComboBox);
    return page;
}

void MainWindow::onVirtualCameraActionTriggered()
{
    VirtualCameraSetup::ensureInstalled();
}

void MainWindow::closeSettingsDialogs()
{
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
