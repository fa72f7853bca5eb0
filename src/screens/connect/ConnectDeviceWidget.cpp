/*
 * Builds the connect page: a field with a connect button for typing a receiver, a "My devices"
 * list loaded from ConfigManager, and an "Available devices" list filled by discovery events
 * through updataDevice. Each row is a CustomListItem widget set on a QListWidgetItem.
 * m_myDeviceItems and m_allDeviceItems are kept in the same order as their list widgets, because
 * several methods use a row's index in one as its index in the other. m_savedDevices holds the
 * saved receivers and is written out through saveDevices when a saved row is added, removed or
 * given a remark. Saved rows are hidden unless their address lies on the current network, and a
 * list's height is fixed to fit at most kListRows visible rows.
 */
#include "screens/connect/ConnectDeviceWidget.h"

#include "cast/connector/ZkConnectorClient.h"
#include "screens/connect/CustomListItem.h"
#include "screens/widgets/CustomMessageBox.h"
#include "screens/widgets/ProgressAnimation.h"
#include "screens/widgets/SearchLineEdit.h"
#include "screens/widgets/inputDialog.h"
#include "services/ConfigManager.h"
#include "services/NetWorkManager.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr const char* kPageStyle
    = "QPushButton {    width: 40px;    height: 40px;    border-radius: 8px;}"
      "QListWidget {    border-radius: 5px;    padding: 5px;}"
      "QScrollBar:vertical {    width: 4px;    background: #FFFFFF;}"
      "QScrollBar::handle:vertical {    background: #096DD9;    min-height: 20px;    border-radius: 12px;}";
constexpr const char* kTitleStyle = "QLabel {    font-weight: bold;    font-size: 24px;    text-align: left;}";
constexpr const char* kConnectIcon = ":/res/ic_Connectbutton.png";
constexpr const char* kErrorStyle = "color:#FF4D4F;font-size: 14px;background-image:url(:/res/ic_error.png);"
                                    "background-repeat: no-repeat;";
constexpr const char* kLineStyle = "background-color: rgba(118,118,128,0.12);";
constexpr const char* kAvailableStyle
    = "QLabel {    width:140px;    font-family: Arial;    font-size: 14px;    color: #D8D8D8;    text-align: left;}";
constexpr const char* kMyDevicesStyle = "QLabel {    padding-left:5px;    font-family: Arial;    font-size: 14px;    "
                                        "color: #D8D8D8;    text-align: left;}";
constexpr const char* kListStyle = "QListWidget::item:hover {   background-color: transparent;}"
                                   "QListWidget::item:selected {   background-color:transparent;}";
constexpr const char* kWarningIcon = ":/res/ic_warning.png";
// %1 is the icon, %2 and %3 the two lines of the warning, %4 the label and %5 the network name.
constexpr const char* kTipTemplate
    = "<table><tr><td width='20'><img src='%1' width='16' height='16'></td><td><span style='color: "
      "black;font-size:14px'>%2 <br> %3</span><span style='color: blue;font-size:14px'>%4%5</span></td></tr></table>";
constexpr QSize kButtonIconSize(40, 40);
constexpr QSize kSpacerSize(60, 40);
constexpr QSize kOrRowSize(380, 20);
constexpr QSize kOrLabelSize(40, 20);
constexpr QSize kHeaderSize(150, 36);
constexpr QSize kTipSize(400, 80);
constexpr int kFieldHeight = 40;
constexpr int kTitleWeight = 57;

// The first three parts of an IPv4 address, without a trailing dot.
QString networkOf(const std::string& ip)
{
    return QString::fromStdString(ip).section('.', 0, 2);
}
} // namespace

ConnectDeviceWidget::ConnectDeviceWidget(QWidget* parent, QString networkName, std::string ownName)
    : QWidget(parent)
    , m_networkName(std::move(networkName))
    , m_ownName(std::move(ownName))
{
    // Widgets come first, because ReadDevicesInfo fills and sizes m_myDeviceList.
    initConnectDeviceWidget();
    initConnector();
    ReadDevicesInfo();
}

ConnectDeviceWidget::~ConnectDeviceWidget()
{
    endAttempt();
    m_connector.reset();
    m_connectListener.reset();
    // Deleting a child removes it from this widget's children first, so Qt does not delete it a
    // second time.
    delete m_msgBox;
    delete m_remarkDialog;
    // Clearing only drops pointers: the row widgets belong to the list views they were set on.
    m_allDeviceItems.clear();
    m_myDeviceItems.clear();
    m_savedDevices.clear();
}

void ConnectDeviceWidget::initConnectDeviceWidget()
{
    setStyleSheet(kPageStyle);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(40, 40, 108, 0);

    auto* title = new QLabel(tr("Connect to device"), this);
    title->setStyleSheet(kTitleStyle);
    QFont titleFont("Roboto");
    titleFont.setPixelSize(24);
    titleFont.setWeight(kTitleWeight);
    title->setFont(titleFont);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(0);
    titleRow->addWidget(title);

    // The field brings its own placeholder, so it reads the same before and after a focus change.
    m_lineEdit = new SearchLineEdit(this);
    m_lineEdit->setFixedHeight(kFieldHeight);
    QFont fieldFont("Roboto");
    fieldFont.setPixelSize(16);
    m_lineEdit->setFont(fieldFont);
    m_connectBtn = new QPushButton(this);
    m_connectBtn->setIcon(QIcon(kConnectIcon));
    m_connectBtn->setIconSize(kButtonIconSize);
    m_connectBtn->setStyleSheet("background-color: #1890FF;");
    auto* spacer = new QLabel(this);
    spacer->setFixedSize(kSpacerSize);
    auto* inputRow = new QHBoxLayout();
    inputRow->setSpacing(5);
    inputRow->addWidget(m_lineEdit);
    inputRow->addWidget(m_connectBtn);
    inputRow->addWidget(spacer);

    m_errorLabel = new QLabel(tr("Incorrect information,please try again"), this);
    m_errorLabel->setStyleSheet(kErrorStyle);
    m_errorLabel->setContentsMargins(20, 0, 0, 0);
    m_errorLabel->hide();

    auto* orRow = new QWidget(this);
    orRow->setFixedSize(kOrRowSize);
    auto* orLayout = new QHBoxLayout(orRow);
    orLayout->setContentsMargins(0, 0, 0, 0);
    auto* leftLine = new QFrame(orRow);
    leftLine->setFixedHeight(1);
    leftLine->setStyleSheet(kLineStyle);
    // The "Or" text is wrapped in a span to give it the muted colour.
    auto* orLabel = new QLabel(QString("<span style='color:rgba(60,60,67,0.3);'>%1</span>").arg(tr("Or")), orRow);
    orLabel->setFixedSize(kOrLabelSize);
    orLabel->setAlignment(Qt::AlignCenter);
    auto* rightLine = new QFrame(orRow);
    rightLine->setFixedHeight(1);
    rightLine->setStyleSheet(kLineStyle);
    orLayout->addWidget(leftLine);
    orLayout->addWidget(orLabel);
    orLayout->addWidget(rightLine);

    m_allDeviceHeader = new QWidget(this);
    m_allDeviceHeader->setFixedSize(kHeaderSize);
    auto* headerLayout = new QHBoxLayout(m_allDeviceHeader);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_allDeviceLabel = new QLabel(tr("Available devices"), m_allDeviceHeader);
    m_allDeviceLabel->setStyleSheet(kAvailableStyle);
    m_searchAnimation = new ProgressAnimation(m_allDeviceHeader);
    headerLayout->addWidget(m_allDeviceLabel);
    headerLayout->addWidget(m_searchAnimation);
    // Discovery was started with the window: its first round is on.
    m_searchRoundTimer = new QTimer(this);
    m_searchRoundTimer->setSingleShot(true);
    m_searchRoundTimer->setInterval(kSearchRoundMs);
    // The timer is single-shot, so each startSearchRound gives one round of animation that ends on
    // its own.
    connect(m_searchRoundTimer, &QTimer::timeout, m_searchAnimation, [this] { m_searchAnimation->setActive(false); });
    startSearchRound();

    m_myDeviceLabel = new QLabel(tr("My devices"), this);
    m_myDeviceLabel->setStyleSheet(kMyDevicesStyle);
    m_myDeviceList = new QListWidget(this);
    m_allDeviceList = new QListWidget(this);
    // A row is a button, not a choice: the lists keep no selection or focus that could outlast a connection or
    // slide onto another receiver when the rows move.
    for (QListWidget* list : { m_myDeviceList, m_allDeviceList }) {
        list->setStyleSheet(kListStyle);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus);
    }

    m_layout->addLayout(titleRow);
    m_layout->addSpacing(10);
    m_layout->addLayout(inputRow);
    m_layout->addWidget(m_errorLabel);
    m_layout->addSpacing(10);
    m_layout->addWidget(orRow);
    m_layout->addSpacing(10);
    m_layout->addWidget(m_myDeviceLabel);
    m_layout->addWidget(m_myDeviceList);
    m_layout->addWidget(m_allDeviceHeader);
    m_layout->addWidget(m_allDeviceList);

    // The tip is a child of m_allDeviceList, so it must be made after that list.
    initNoDeviceTip();
    setFixedSize(kPageWidth, kPageHeight);

    // A click and the field's own submit signal both lead to the same connect slot.
    connect(m_connectBtn, &QPushButton::clicked, this, &ConnectDeviceWidget::slotConnectBySSIDorIP);
    connect(m_lineEdit, &SearchLineEdit::signConnnect, this, &ConnectDeviceWidget::slotConnectBySSIDorIP);
    // The error goes when the user types, not with a focus change: the field's first focus can arrive after
    // the submit that showed it.
    connect(m_lineEdit, &QLineEdit::textEdited, m_errorLabel, &QWidget::hide);

    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    // A coarse timer may give up on the receiver up to 5 % early.
    m_connectTimer->setTimerType(Qt::PreciseTimer);
    m_connectTimer->setInterval(kConnectTimeoutMs);
    connect(m_connectTimer, &QTimer::timeout, this, &ConnectDeviceWidget::onConnectTimeout);

    // One dialog is made here and reused for every row; its save signal comes back through
    // slotChangeRemark.
    m_remarkDialog = new inputDialog(this);
    m_remarkDialog->initRenameDiaolog();
    m_remarkDialog->setTtile(tr("Device Remark"));
    connect(m_remarkDialog, &inputDialog::signSaveDeviceName, this, &ConnectDeviceWidget::slotChangeRemark);
}

void ConnectDeviceWidget::startSearchRound()
{
    m_searchAnimation->setActive(true);
    // Calling this during a round restarts the timer, so the round runs a full interval from now.
    m_searchRoundTimer->start();
}

void ConnectDeviceWidget::setSearchRoundMs(int ms)
{
    m_searchRoundTimer->setInterval(ms);
}

void ConnectDeviceWidget::initNoDeviceTip()
{
    // Laid over the empty list's top rather than made one of its rows.
    m_tipWidget = new QWidget(m_allDeviceList);
    m_tipWidget->setFixedSize(kTipSize);
    m_tipWidget->move(0, 0);
    auto* layout = new QHBoxLayout(m_tipWidget);
    m_tipLabel = new QLabel(m_tipWidget);
    m_tipLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The network name is HTML-escaped, so a name containing "<" or "&" shows as text.
    m_tipLabel->setText(QString(kTipTemplate)
                            .arg(kWarningIcon, tr("Make sure you are connected to the same network as the"),
                                tr("receiver:"), tr("Current network:"), m_networkName.toHtmlEscaped()));
    layout->addWidget(m_tipLabel);
}

QString ConnectDeviceWidget::tipText(const QString& networkName)
{
    return tr("<table><tr><td width='20'><img src='%1' width='16' height='16'></td><td><span style='color: "
              "black;font-size:14px'>Make sure you are connected to the same network as the <br> "
              "receiver:</span><span style='color: blue;font-size:14px'>Current network:%2</span></td></tr></table>")
        .arg(kWarningIcon, networkName.toHtmlEscaped());
}

void ConnectDeviceWidget::changeWifiName(const QString& name)
{
    // An empty name is ignored, so the tip keeps the last network that was known.
    if (name.isEmpty()) {
        return;
    }
    m_networkName = name;
    m_tipLabel->setText(tipText(name));
}

void ConnectDeviceWidget::setNetworkAvailable(bool available)
{
    m_networkAvailable = available;
    if (!available) {
        // Losing the network deletes only the available rows; saved receivers stay. While it is
        // unavailable, updataDevice ignores new receivers.
        clearDeviceItemList("All");
    }
}

void ConnectDeviceWidget::ReadDevicesInfo()
{
    m_savedDevices = ConfigManager::instance()->loadDevices();
    // The file's last record is the top row. Built from the end and appended, so no row ever moves: putting
    // each at the top in turn shifts every row already there, quadratic in the length of the store.
    m_myDeviceItems.reserve(m_savedDevices.size());
    for (auto it = m_savedDevices.crbegin(); it != m_savedDevices.crend(); ++it) {
        // Made without a parent; the list view takes it over once addDevice sets it on an item.
        auto* row = new CustomListItem(*it, true, nullptr);
        row->slotChangeRemark(QString::fromStdString(it->remark));
        m_myDeviceItems.append(row);
        // Inserting at the current count appends, which keeps m_myDeviceItems in the same order as
        // the list.
        addDevice(row, m_myDeviceList, m_myDeviceList->count());
    }
    adjustListWidgetHeight(m_myDeviceList, kListRows);
    // Hides the saved receivers that are not on the network this machine is on now.
    updateMydeviceListWidget(NetWorkManager::getCurrentNetworkPrefix().section('.', 0, 2));
}

void ConnectDeviceWidget::addDeviceToList(
    SearchedDevice device, std::string remark, bool isMyDevice, QList<CustomListItem*>& rows, QListWidget* list)
{
    auto* row = new CustomListItem(device, isMyDevice, nullptr);
    row->slotChangeRemark(QString::fromStdString(remark));
    // The row goes to the front of `rows`. For a saved receiver it also goes to the front of
    // m_savedDevices, and the store is written at once.
    rows.prepend(row);
    if (isMyDevice) {
        m_savedDevices.prepend(row->getDevice());
        saveDevices();
    }
    addDevice(row, list);
}

void ConnectDeviceWidget::addDevice(CustomListItem* row, QListWidget* list, int at)
{
    auto* item = new QListWidgetItem();
    list->insertItem(at, item);
    list->setItemWidget(item, row);
    item->setSizeHint(row->sizeHint());
    // Each row's delete, connect and rename signals are wired here. The rename lambda captures the
    // row, so the dialog knows which row asked.
    connect(row, &CustomListItem::emitDeleteDevice, this, &ConnectDeviceWidget::slotDeleteDevice);
    connect(row, &CustomListItem::startConnect, this, &ConnectDeviceWidget::slotStartConnect);
    connect(row, &CustomListItem::signChangeRemark, this, [this, row] { openRemarkEditor(row); });
}

void ConnectDeviceWidget::openRemarkEditor(CustomListItem* row)
{
    m_remarkRow = row;
    m_remarkDialog->setRemark(row->getRemark(), QString::fromStdString(row->getDevice().sn));
    // Centres the dialog over the top-level window's frame.
    m_remarkDialog->move(window()->frameGeometry().center() - m_remarkDialog->rect().center());
    m_remarkDialog->show();
}

void ConnectDeviceWidget::slotChangeRemark(QString str, QString sn)
{
    // The row that opened the dialog, so receivers without a serial number keep their own remarks.
    CustomListItem* row = m_remarkRow;
    if (!row) {
        for (CustomListItem* candidate : m_myDeviceItems) {
            if (!sn.isEmpty() && QString::fromStdString(candidate->getDevice().sn) == sn) {
                row = candidate;
                break;
            }
        }
    }
    if (row) {
        // Only a saved receiver has a record to update. A row that is not in m_savedDevices
        // changes its label only, yet the store is still written.
        const int saved = m_savedDevices.indexOf(row->getDevice());
        if (saved >= 0) {
            m_savedDevices[saved].remark = str.toStdString();
        }
        row->slotChangeRemark(str);
    }
    saveDevices();
}

bool ConnectDeviceWidget::checkDeviceInList(QList<CustomListItem*> list, SearchedDevice device)
{
    for (CustomListItem* row : list) {
        if (row->getDevice() == device) {
            // A matching row takes the incoming device's fields, so later lookups and saves see
            // the newest copy.
            row->setDevice(device);
            return true;
        }
    }
    return false;
}

void ConnectDeviceWidget::removeDeviceItem(SearchedDevice& device, QListWidget*& list, QList<CustomListItem*>& rows)
{
    // Removes every matching row, not only the first. `i` does not move after a removal, because
    // the next row has shifted into its place.
    int i = 0;
    while (i < rows.size()) {
        CustomListItem* row = rows.at(i);
        if (!(row->getDevice() == device)) {
            ++i;
            continue;
        }
        // Hands the removed row's remark back through `device`, so updataDevice can re-add the
        // receiver with the same remark.
        device.remark = row->getRemark().toStdString();
        rows.removeAt(i);
        // Detaching deletes the row later, so a row may be removed from inside its own signal.
        list->removeItemWidget(list->item(i));
        delete list->takeItem(i);
    }
}

void ConnectDeviceWidget::slotDeleteDevice(SearchedDevice device)
{
    // The row, the saved record and the store are updated together, and the list is resized for
    // the row that is gone.
    removeDeviceItem(device, m_myDeviceList, m_myDeviceItems);
    m_savedDevices.removeAll(device);
    saveDevices();
    adjustListWidgetHeight(m_myDeviceList, kListRows);
}

void ConnectDeviceWidget::updataDevice(SearchedDevice device)
{
    if (device.action == SearchedDevice::kActionAdd) {
        if (!m_networkAvailable) {
            return;
        }
        // Refreshes which saved rows are visible, using the network of the receiver just seen.
        updateMydeviceListWidget(networkOf(device.ip));
        // A saved receiver seen again is removed and re-added at the top with its remark and
        // newest fields, then saved.
        if (checkDeviceInList(m_myDeviceItems, device)) {
            removeDeviceItem(device, m_myDeviceList, m_myDeviceItems);
            m_savedDevices.removeAll(device);
            addDeviceToList(device, device.remark, true, m_myDeviceItems, m_myDeviceList);
        }
        // An available receiver gets one row. Repeat announcements only update that row in place.
        if (!checkDeviceInList(m_allDeviceItems, device)) {
            addDeviceToList(device, std::string(), false, m_allDeviceItems, m_allDeviceList);
            m_allDeviceLabel->show();
            m_allDeviceHeader->show();
            hideNoDeviceTip();
        }
    } else if (device.action == SearchedDevice::kActionRemove) {
        // A receiver that goes away leaves only the available list; its saved row stays.
        removeDeviceItem(device, m_allDeviceList, m_allDeviceItems);
    }
}

void ConnectDeviceWidget::hideNoDeviceTip()
{
    // The tip is hidden only once the available list has a row; an empty list keeps it.
    if (m_tipWidget && m_allDeviceList->count() > 0) {
        m_tipWidget->hide();
    }
}

void ConnectDeviceWidget::updateMydeviceListWidget(QString prefix)
{
    for (int i = 0; i < m_myDeviceItems.size(); ++i) {
        // Uses `i` as a row in both m_myDeviceItems and m_myDeviceList, relying on their shared
        // order. Rows are hidden, not removed.
        m_myDeviceList->item(i)->setHidden(networkOf(m_myDeviceItems.at(i)->getDevice().ip) != prefix);
    }
    adjustListWidgetHeight(m_myDeviceList, kListRows);
}

void ConnectDeviceWidget::updateAlldeviceListWidget(QString prefix)
{
    // Walks backwards so that a removal does not shift rows still to be visited.
    for (int i = m_allDeviceItems.size() - 1; i >= 0; --i) {
        if (networkOf(m_allDeviceItems.at(i)->getDevice().ip) != prefix) {
            m_allDeviceItems.removeAt(i);
            m_allDeviceList->removeItemWidget(m_allDeviceList->item(i));
            delete m_allDeviceList->takeItem(i);
        }
    }
}

void ConnectDeviceWidget::clearRowSelection()
{
    for (QListWidget* list : { m_myDeviceList, m_allDeviceList }) {
        list->selectionModel()->clear();
    }
}

void ConnectDeviceWidget::clearDeviceItemList(QString type)
{
    // "All" picks the available list. Any other value picks the saved list and also forgets
    // m_savedDevices in memory, without writing the store.
    const bool available = type == "All";
    QList<CustomListItem*>& rows = available ? m_allDeviceItems : m_myDeviceItems;
    QListWidget* list = available ? m_allDeviceList : m_myDeviceList;
    if (!available) {
        m_savedDevices.clear();
    }
    while (!rows.isEmpty()) {
        // Row 0 of both lists is removed each time, which keeps them aligned until both are empty.
        rows.removeFirst();
        list->removeItemWidget(list->item(0));
        delete list->takeItem(0);
    }
}

void ConnectDeviceWidget::adjustListWidgetHeight(QListWidget* list, int rows)
{
    // The style sheet's frame and padding apply only once the list is polished.
    list->ensurePolished();
    int height = 0;
    int counted = 0;
    // Counts visible rows only, up to `rows`. Five visible rows of 60 px with a cap of 3 give 180
    // px before the frame is added.
    for (int i = 0; i < list->count() && counted < rows; ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->isHidden()) {
            continue;
        }
        QWidget* row = list->itemWidget(item);
        // Takes the row widget's current size hint, which can have changed since its item was
        // inserted, and falls back to the view's own measure when there is no widget.
        height += row ? row->sizeHint().height() : list->sizeHintForRow(i);
        ++counted;
    }
    // Adds the frame's width twice, once for the top and once for the bottom.
    height += 2 * list->frameWidth();
    if (list->horizontalScrollBar()->isVisible()) {
        height += list->horizontalScrollBar()->height();
    }
    // Rows beyond the cap, or appearing later, scroll within this fixed height.
    list->setFixedHeight(height);
}

void ConnectDeviceWidget::saveDevices()
{
    // The whole saved list is handed over on every call, not just the receiver that changed.
    ConfigManager::instance()->addDevice(m_savedDevices);
}
