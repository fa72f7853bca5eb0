// The connect page's ways of opening a connection: a list row, a typed address, an upper-case code decoded by
// the hub library, a join code looked up on the join-code service (with a hotspot join when needed), and what
// follows: the wait box, the timeout, the receiver's demand for a session ID and the completion.
#include "cast/connector/ZkConnectorClient.h"
#include "cast/connector/ZkConnectorManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/device/DeviceManager.h"
#include "cast/file/FileManager.h"
#include "cast/ssid/SSIDManager.h"
#include "platform/PlatformLayer.h"
#include "platform/ServiceAddress.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/connect/connectDeviceListener.h"
#include "screens/widgets/CustomMessageBox.h"
#include "screens/widgets/SearchLineEdit.h"
#include "screens/widgets/inputDialog.h"
#include "services/NetWorkManager.h"
#include "shell/adaptors/DeviceListener.h"
#include "shell/adaptors/SSIDOnDecodeListener.h"

#include <QDebug>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

// Creates the page's single connector and registers the three listeners, then forwards their
// reports to the page's slots. It must run before any flow, because every flow calls m_connector
// or m_lookup.
void ConnectDeviceWidget::initConnector()
{
    m_connectListener = std::make_shared<connectDeviceListener>();
    m_connector = DiZazaDuviri::getInstance()->getZkConnectorManager()->creatConnector();
    m_connector->addConnectorListener(m_connectListener);
    connect(m_connectListener.get(), &connectDeviceListener::onConnectResult, this,
        &ConnectDeviceWidget::slotOnDeviceConnectResult);
    connect(m_connectListener.get(), &connectDeviceListener::onConnectFailed, this,
        &ConnectDeviceWidget::onConnectorFailed);
    connect(m_connectListener.get(), &connectDeviceListener::onDisConnect, this,
        &ConnectDeviceWidget::onConnectorDisconnected);

    m_deviceListener = std::make_shared<DeviceListener>();
    DiZazaDuviri::getInstance()->getDeviceManager()->addDeviceListener(m_deviceListener);
    connect(m_deviceListener.get(), &DeviceListener::signDeviceInfo, this,
        &ConnectDeviceWidget::slotOnGetConnectedDeviceInfo);
    connect(
        m_deviceListener.get(), &DeviceListener::signOnNeedClientSSID, this, &ConnectDeviceWidget::NeedCheckDeviceSSID);

    m_decodeListener = std::make_shared<SSIDOnDecodeListener>();
    DiZazaDuviri::getInstance()->getSSIDManager()->addSSIDOnDecodeListener(m_decodeListener);
    connect(m_decodeListener.get(), &SSIDOnDecodeListener::signOnDecode, this, &ConnectDeviceWidget::slotOnDecode);

    m_lookup = new JoinCodeLookup(this);
    connect(m_lookup, &JoinCodeLookup::answered, this, &ConnectDeviceWidget::onJoinAnswer);
    // A lookup failure counts only while the current attempt still waits on the lookup. After a
    // timeout, a cancel or a newer attempt, the stage is no longer LookingUp, so the failure is
    // dropped.
    connect(m_lookup, &JoinCodeLookup::failed, this, [this] {
        if (m_attemptOpen && m_stage == Stage::LookingUp) {
            fail();
        }
    });
}

std::string ConnectDeviceWidget::connectorId() const
{
    // Returns an empty id until initConnector has created the connector.
    return m_connector ? m_connector->getId() : std::string();
}

void ConnectDeviceWidget::setConnectTimeoutMs(int ms)
{
    m_connectTimer->setInterval(ms);
}

std::string ConnectDeviceWidget::connectionUrl(
    const std::string& ip, int port, const std::string& ownName, bool clientCode)
{
    // The own name may hold '&', '#' or blanks, which would otherwise end or break the query.
    const std::string name = QUrl::toPercentEncoding(QString::fromStdString(ownName)).toStdString();
    std::string url = "ws://" + ip + ":" + std::to_string(port) + "/?name=" + name + "&type=3&platformType=Win";
    if (clientCode) {
        url += "&connectType=ClientSSID";
    }
    return url;
}

void ConnectDeviceWidget::beginAttempt(Stage stage, const std::string& protocol)
{
    // Ending the previous attempt first means two attempts never overlap. Raising m_attempt makes
    // any attempt number captured by an older delayed step or dialog stale.
    endAttempt();
    ++m_attempt;
    m_attemptOpen = true;
    m_stage = stage;
    m_protocol = protocol;
    m_connectSent = false;
    m_connected = false;
    // If the last link was still up, its end report is still owed. Example: a link to receiver A
    // is up and the user starts a new attempt, so m_earlierLinkOpen becomes true and A's later end
    // report is swallowed once.
    m_earlierLinkOpen = m_linkUp;
    m_linkUp = false;
    // A new connection answers an earlier empty submit: its complaint goes.
    m_errorLabel->hide();
    m_lineEdit->clearError();
}

void ConnectDeviceWidget::endAttempt()
{
    // Only closes the attempt. It leaves m_connectSent and m_linkUp as they are, sends no
    // disconnect and leaves the wait box to its callers.
    m_attemptOpen = false;
    m_stage = Stage::Idle;
    if (m_connectTimer) {
        m_connectTimer->stop();
    }
    if (m_lookup) {
        m_lookup->abort();
    }
    closeSessionDialog();
}

void ConnectDeviceWidget::fail(const std::string& deviceId)
{
    // The attempt is ended before the signal, so anything reacting to the failure finds no open
    // attempt.
    endAttempt();
    emit emitDeviceConnectFailed(deviceId);
}

void ConnectDeviceWidget::connectTo(const std::string& ip, int port, bool clientCode)
{
    // Addresses from outside (a reply, an answer, a discovery row) must be plain IPv4 before they enter a URL.
    if (!isValidIp(QString::fromStdString(ip)) || !checkNetPart(ip)) {
        qDebug() << "Not a reachable receiver address:" << QString::fromStdString(ip);
        fail();
        return;
    }
    m_ip = ip;
    // Moving to Connecting makes any later decode or lookup answer for this attempt fall through
    // its stage check.
    m_stage = Stage::Connecting;
    m_connectSent = true;
    m_connector->connect(connectionUrl(ip, port, m_ownName, clientCode), port);
}

void ConnectDeviceWidget::slotConnectBySSIDorIP()
{
    qDebug() << "slotConnectBySSIDorIP";
    const QString text = m_lineEdit->text();
    // An empty submit only shows the complaint. It neither begins nor ends an attempt, so a
    // running connection is left alone.
    if (text.isEmpty()) {
        m_lineEdit->setFocus();
        m_lineEdit->showError();
        m_errorLabel->show();
        return;
    }
    if (text.contains('.')) {
        if (!isValidIp(text)) {
            qDebug() << "Invalid input. Please enter a valid IP.";
            // This failure is reported even with no attempt open; fail's endAttempt then has
            // nothing to end.
            fail();
            return;
        }
        beginAttempt(Stage::Connecting, std::string());
        m_deviceName.clear();
        connectTo(text.toStdString(), kDefaultPort, false);
        // connectTo may have refused the address and already reported the failure; then no timer
        // and no wait box are started.
        if (m_connectSent) {
            m_connectTimer->start();
            showWaitMessage(true);
        }
        return;
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression capitals(QStringLiteral("^[A-Z]+$"));
    if (text.contains(digits)) {
        m_deviceName.clear();
        getRemoteInfomationViaCloudService(text.toStdString());
        return;
    }
    if (text.contains(capitals)) {
        beginAttempt(Stage::Decoding, std::string());
        m_deviceName.clear();
        // The timer starts before the decode request, so a decode that never answers still ends in
        // the timeout.
        m_connectTimer->start();
        showWaitMessage(true);
        DiZazaDuviri::getInstance()->getSSIDManager()->SSIDDecode(
            text.toStdString(), getLocalIpAddress().toStdString());
        return;
    }
    qDebug() << "Invalid input. Please enter a valid IP address or SSID.";
    fail();
}

void ConnectDeviceWidget::slotStartConnect(SearchedDevice device)
{
    qDebug() << "slotStartConnect";
    // The device's protocol is kept for the attempt and goes into the remembered device on
    // completion.
    beginAttempt(Stage::Connecting, device.protol);
    m_deviceName = device.name;
    connectTo(device.ip, device.port, false);
    if (m_connectSent) {
        m_connectTimer->start();
        showWaitMessage(true);
    }
}

void ConnectDeviceWidget::slotOnDecode(std::string ip)
{
    qDebug() << "slotOnDecode";
    // The stage check ignores a second decode answer, because the first one has already moved the
    // attempt to Connecting.
    if (!m_attemptOpen || m_stage != Stage::Decoding) {
        qDebug() << "Decode answer outside its attempt ignored.";
        return;
    }
    m_deviceName.clear();
    // The timer and the wait box run since the decode request.
    connectTo(ip, kDefaultPort, true);
}

void ConnectDeviceWidget::getRemoteInfomationViaCloudService(std::string code)
{
    // beginAttempt also aborts any lookup still pending from an earlier attempt before this one
    // starts.
    beginAttempt(Stage::LookingUp, std::string());
    m_lookup->start(ServiceAddress::of(ServiceAddress::Join), QString::fromStdString(code));
    m_connectTimer->start();
    showWaitMessage(true);
}

void ConnectDeviceWidget::onJoinAnswer(const JoinCodeLookup::Answer& answer)
{
    if (!m_attemptOpen || m_stage != Stage::LookingUp) {
        return;
    }
    // The timer pauses while a path is chosen. On the hotspot path it stays stopped through the
    // join and the settle delay; the wait box stays shown.
    m_connectTimer->stop();
    const QString local = getLocalIpAddress();
    // A main address equal to kHotspotAddress skips the subnet check. Otherwise ip1 is tried
    // before ip2, and the first one on the local subnet is connected to directly.
    const bool onlyOnHotspot = answer.ip == kHotspotAddress;
    for (const std::string& ip : { answer.ip1, answer.ip2 }) {
        if (!onlyOnHotspot && NetWorkManager::isSameSubnet(local, QString::fromStdString(ip))) {
            qDebug() << "Already on the same hotspot.";
            connectTo(ip, kDefaultPort, true);
            if (m_connectSent) {
                m_connectTimer->start();
            }
            return;
        }
    }
    qDebug() << "Not on the same hotspot. Asking user...";
    m_stage = Stage::Joining;
    // The attempt number is captured so that the delayed step does nothing if this attempt has
    // ended or been replaced in the meantime.
    const uint64_t attempt = m_attempt;
    if (connectToHotspot(QString::fromStdString(answer.ssid), QString::fromStdString(answer.password))) {
        qDebug() << "Connected to hotspot successfully!";
    } else {
        qDebug() << "Failed to connect to hotspot.";
    }
    const std::string ip2 = answer.ip2;
    // The delayed connect goes to ip2 whether or not the join succeeded; connectTo still checks
    // that address and fails the attempt if it is not usable.
    QTimer::singleShot(m_hotspotSettleMs, this, [this, attempt, ip2] {
        if (!attemptIs(attempt)) {
            return;
        }
        connectTo(ip2, kDefaultPort, true);
        if (m_connectSent) {
            m_connectTimer->start();
        }
    });
}

bool ConnectDeviceWidget::connectToHotspot(const QString& ssid, const QString& password)
{
    // The two signals bracket the join, so listeners can react around the network change.
    emit aboutToConnectHotspot();
    const bool joined = PlatformLayer::hotspotJoiner()->join(ssid, password);
    emit hotspotConnectionFinished(joined);
    return joined;
}

void ConnectDeviceWidget::slotOnDeviceConnectResult(std::string deviceId, std::string)
{
    qDebug() << "slotOnDeviceConnectResult";
    // The link is marked up even when the report is ignored, so its later end report is matched to
    // it and not taken as the end of a newer attempt.
    m_linkUp = true;
    if (!m_attemptOpen || !m_connectSent) {
        qDebug() << "Connection outside an attempt ignored.";
        return;
    }
    m_connected = true;
    m_deviceId = deviceId;
    // Completion waits for the description request; its answer arrives in
    // slotOnGetConnectedDeviceInfo.
    DiZazaDuviri::getInstance()->getDeviceManager()->getdescription(deviceId);
}

void ConnectDeviceWidget::slotOnGetConnectedDeviceInfo(std::string deviceName, std::string ip, int port, std::string sn)
{
    qDebug() << "slotOnGetConnectedDeviceInfo";
    Q_UNUSED(ip) // the address the page connected to is the one remembered
    if (!m_attemptOpen || !m_connected) {
        return;
    }
    m_deviceName = deviceName;
    // The device is recorded with the address the page connected to (m_ip), together with the
    // attempt's protocol and the reported name, port and serial number.
    slotOnConnected(SearchedDevice(deviceName, m_protocol, m_ip, port, sn));
}

void ConnectDeviceWidget::slotOnConnected(SearchedDevice device)
{
    if (!m_attemptOpen) {
        return;
    }
    // Ending the attempt first stops the timer and makes any duplicate completion return early.
    endAttempt();
    qDebug() << "slotOnConnected";

    // The first equal row in "My devices" is looked up. Its remark is kept and the row is removed
    // before the device is added again, so the device appears once and keeps its remark.
    int found = -1;
    for (int i = 0; i < m_myDeviceItems.size() && found < 0; ++i) {
        if (m_myDeviceItems.at(i)->getDevice() == device) {
            found = i;
        }
    }
    std::string remark;
    if (found >= 0) {
        remark = m_myDeviceItems.at(found)->getRemark().toStdString();
        slotDeleteDevice(device);
    }
    addDeviceToList(device, remark, true, m_myDeviceItems, m_myDeviceList);
    saveDevices();
    m_myDeviceList->show();
    m_myDeviceLabel->show();
    adjustListWidgetHeight(m_myDeviceList, kListRows);

    // m_ip was set by connectTo for this attempt.
    DiZazaDuviri::getInstance()->getFileManager()->updateStaticHost(m_ip);
    emit signOnConnected(device.name);
}

void ConnectDeviceWidget::NeedCheckDeviceSSID(std::string name, std::string id)
{
    qDebug() << "NeedCheckDeviceSSID";
    // A session-code demand counts only after this attempt has sent its connect.
    if (!m_attemptOpen || !m_connectSent) {
        return;
    }
    // The receiver speaks over the attempt's link: it is up.
    m_linkUp = true;
    if (m_msgBox) {
        m_msgBox->hide();
    }
    // The wait is for the receiver, not for the user typing the code: it pauses while the dialog is open.
    m_connectTimer->stop();
    closeSessionDialog();
    auto* dialog = new inputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_sessionDialog = dialog;
    const uint64_t attempt = m_attempt;
    // Each handler checks both the attempt number and that this dialog is still the current one. A
    // dialog replaced or closed by closeSessionDialog, or left over from an ended attempt,
    // therefore triggers nothing.
    connect(dialog, &inputDialog::signSendSSID, this, [this, dialog, attempt, id](QString code) {
        dialog->deleteLater();
        if (attemptIs(attempt) && m_sessionDialog == dialog) {
            DiZazaDuviri::getInstance()->getDeviceManager()->checkSSID(code.toStdString(), id);
            // A fresh wait for the receiver's answer to the code.
            m_connectTimer->start();
            showWaitMessage(true);
        }
    });
    connect(dialog, &inputDialog::signOnCancelInput, this, [this, dialog, attempt] {
        dialog->deleteLater();
        if (attemptIs(attempt) && m_sessionDialog == dialog) {
            // Cancelling the code ends the attempt and drops the link. No failure signal is
            // emitted.
            endAttempt();
            disConnectDevice();
        }
    });
    dialog->initCheckSSIDialog(QString::fromStdString(name));
    dialog->move(window()->frameGeometry().center() - dialog->rect().center());
    dialog->show();
}

void ConnectDeviceWidget::closeSessionDialog()
{
    inputDialog* dialog = m_sessionDialog;
    // The member is cleared before deletion, so the dialog's own handlers see that it is no longer
    // current. deleteLater allows this to run from inside the dialog's own signal.
    m_sessionDialog = nullptr;
    if (dialog) {
        dialog->hide();
        dialog->deleteLater();
    }
}

void ConnectDeviceWidget::onConnectorFailed(std::string deviceId)
{
    if (!m_attemptOpen) {
        qDebug() << "Connector failure outside an attempt:" << QString::fromStdString(deviceId);
        return;
    }
    fail(deviceId);
}

void ConnectDeviceWidget::onConnectorDisconnected()
{
    // The report names only the connector. Before the attempt's own link is up, or while the link before it has
    // not been reported ended, the report is that earlier link's: it ends neither the attempt nor anything else.
    if (m_attemptOpen && (!m_linkUp || m_earlierLinkOpen)) {
        // Clearing the flag lets exactly one earlier end report be swallowed; the next report
        // belongs to this attempt's link.
        m_earlierLinkOpen = false;
        qDebug() << "End of an earlier connection reported during an attempt.";
        return;
    }
    m_linkUp = false;
    if (m_attemptOpen) {
        endAttempt();
        if (m_msgBox) {
            m_msgBox->hide();
        }
    }
    // The disconnect signal is emitted whether or not an attempt was open, so the end of an
    // already completed connection is reported too.
    emit signOnDisConnected();
}

void ConnectDeviceWidget::onWaitBoxCancelled()
{
    qDebug() << "onWaitBoxCancelled";
    // Cancelling disconnects the connector even when the attempt never sent a connect.
    endAttempt();
    if (m_connector) {
        m_connector->disconnect();
        m_connected = false;
        emit signOnDisConnected();
    }
}

void ConnectDeviceWidget::onConnectTimeout()
{
    // Without a wait box no flow has waited yet, so the timeout does nothing.
    if (!m_attemptOpen || !m_msgBox) {
        return;
    }
    // The flag is read before the attempt ends; only a sent connect needs a disconnect.
    const bool connectSent = m_connectSent;
    endAttempt();
    m_msgBox->close();
    // No half-open link left behind.
    if (connectSent) {
        m_connector->disconnect();
        m_connected = false;
    }
    qDebug() << "Connection timed out.";
    emit emitDeviceConnectFailed(std::string());
}

void ConnectDeviceWidget::showWaitMessage(bool)
{
    // An already visible box is left as it is, so the repeated calls during one attempt neither
    // re-centre nor re-show it.
    if (m_msgBox && !m_msgBox->isHidden()) {
        return;
    }
    if (!m_msgBox) {
        // The box is created once, on first use, so its connections are made only once and each
        // outcome closes it a single time.
        m_msgBox = new CustomMessageBox(
            tr("Connecting"), QMovie(CustomMessageBox::kProgressAnimation), tr("It may take few seconds."), this);
        connect(m_msgBox, &CustomMessageBox::closed, this, &ConnectDeviceWidget::onWaitBoxCancelled);
        CustomMessageBox* box = m_msgBox;
        connect(this, &ConnectDeviceWidget::signOnConnected, box, [box] { box->close(); });
        connect(this, &ConnectDeviceWidget::emitDeviceConnectFailed, box, [box] { box->close(); });
    }
    // Its own window, centred on the main window.
    m_msgBox->adjustSize();
    m_msgBox->move(window()->frameGeometry().center() - m_msgBox->rect().center());
    m_msgBox->show();
}

void ConnectDeviceWidget::closeMsgWidget()
{
    if (m_msgBox) {
        m_msgBox->close();
    }
}

void ConnectDeviceWidget::disConnectDevice()
{
    qDebug() << "disConnectDevice";
    if (m_connector) {
        m_connector->disconnect();
    }
}

bool ConnectDeviceWidget::checkNetPart(std::string ip) const
{
    // Addresses are accepted only when NetWorkManager places them on the local network.
    return NetWorkManager::isOnLocalNetwork(QString::fromStdString(ip));
}

bool ConnectDeviceWidget::isValidIp(const QString& ip) const
{
    return NetWorkManager::isValidIp(ip);
}

QString ConnectDeviceWidget::getLocalIpAddress() const
{
    return NetWorkManager::getLocalIpAddress();
}
