#pragma once

// The page on which the user picks a receiver: an entry field for an address, an upper-case code or a join
// code, the remembered receivers ("My devices") and the ones discovery finds. The layout and both lists are in
// ConnectDeviceWidget.cpp; opening a connection, in all its ways, is in ConnectDeviceWidgetFlows.cpp.
//
// Every way of connecting runs as one attempt. It ends at Cancel, the timeout, a failure, the end of its own
// link before completion or the completion, and once ended nothing late (an answer, a reply, a delayed step, a
// typed session code) can connect or complete it: each event checks that its attempt is still the current one.
#include "cast/search/SearchedDevice.h"
#include "screens/connect/CustomListItem.h"
#include "screens/connect/JoinCodeLookup.h"
#include "screens/widgets/inputDialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

class CustomMessageBox;
class DeviceListener;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class ProgressAnimation;
class QVBoxLayout;
class SSIDOnDecodeListener;
class SearchLineEdit;
class ZkConnectorClient;
class connectDeviceListener;

class ConnectDeviceWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 20000;
    // After a hotspot join the receiver's address needs a moment to become reachable.
    static constexpr int kHotspotSettleMs = 10000;
    // Typed addresses, upper-case codes and join codes all reach the receiver here.
    static constexpr int kDefaultPort = 9000;
    static constexpr int kListRows = 3;
    // Answers to a new search arrive within its first seconds; later ones are receivers announcing themselves.
    // The progress animation plays for this long after each start of the search, while the page is shown.
    static constexpr int kSearchRoundMs = 5000;
    static constexpr int kPageWidth = 608;
    static constexpr int kPageHeight = 540;
    // A receiver's main address that means "only on my own hotspot".
    static constexpr const char* kHotspotAddress = "192.168.5.10";

    ConnectDeviceWidget(QWidget* parent, QString networkName, std::string ownName);
    ~ConnectDeviceWidget() override;

    std::string getDeviceId() const { return m_deviceId; }
    void setMyDeviceName(std::string name) { m_ownName = std::move(name); }
    void changeWifiName(const QString& name);
    // Found receivers belong to the network they were found on: losing it empties "Available devices", and
    // discovery results are listed again only once a network is back.
    void setNetworkAvailable(bool available);
    void updateMydeviceListWidget(QString prefix);
    void updateAlldeviceListWidget(QString prefix);
    // No row stays current once a connection has ended.
    void clearRowSelection();
    void closeMsgWidget();
    // Discovery (re)started: the progress animation plays for one search round.
    void startSearchRound();

    // The connection URL; `clientCode` marks the upper-case and join-code paths.
    static std::string connectionUrl(const std::string& ip, int port, const std::string& ownName, bool clientCode);

    // For tests: shorter waits, and the parts a user meets.
    void setConnectTimeoutMs(int ms);
    void setHotspotSettleMs(int ms) { m_hotspotSettleMs = ms; }
    void setSearchRoundMs(int ms);
    ProgressAnimation* searchAnimation() const { return m_searchAnimation; }
    SearchLineEdit* entryField() const { return m_lineEdit; }
    QPushButton* connectButton() const { return m_connectBtn; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QLabel* tipLabel() const { return m_tipLabel; }
    QWidget* tipWidget() const { return m_tipWidget; }
    QListWidget* availableList() const { return m_allDeviceList; }
    QListWidget* myList() const { return m_myDeviceList; }
    QLabel* myDevicesLabel() const { return m_myDeviceLabel; }
    CustomMessageBox* waitBox() const { return m_msgBox; }
    inputDialog* remarkDialog() const { return m_remarkDialog; }
    inputDialog* sessionDialog() const { return m_sessionDialog; }
    QTimer* connectTimer() const { return m_connectTimer; }
    QList<CustomListItem*> availableRows() const { return m_allDeviceItems; }
    QList<CustomListItem*> myRows() const { return m_myDeviceItems; }
    std::string connectorId() const;

signals:
    void signOnConnected(std::string deviceName);
    void emitDeviceConnectFailed(std::string deviceId);
    void signOnDisConnected();
    void aboutToConnectHotspot();
    void hotspotConnectionFinished(bool success);

public slots:
    void slotOnConnected(SearchedDevice device);
    void updataDevice(SearchedDevice device);
    void slotOnDeviceConnectResult(std::string deviceId, std::string connId);
    void slotStartConnect(SearchedDevice device);
    void disConnectDevice();
    void slotConnectBySSIDorIP();
    void slotDeleteDevice(SearchedDevice device);
    bool checkDeviceInList(QList<CustomListItem*> list, SearchedDevice device);
    void slotOnDecode(std::string ip);
    void clearDeviceItemList(QString type);
    void slotOnGetConnectedDeviceInfo(std::string deviceName, std::string ip, int port, std::string sn);
    void slotChangeRemark(QString str, QString sn);

private:
    enum class Stage { Idle, Decoding, LookingUp, Joining, Connecting };

    // Layout and lists (ConnectDeviceWidget.cpp).
    void initConnectDeviceWidget();
    void initNoDeviceTip();
    void ReadDevicesInfo();
    void addDeviceToList(
        SearchedDevice device, std::string remark, bool isMyDevice, QList<CustomListItem*>& rows, QListWidget* list);
    // At the top unless told otherwise.
    void addDevice(CustomListItem* row, QListWidget* list, int at = 0);
    void removeDeviceItem(SearchedDevice& device, QListWidget*& list, QList<CustomListItem*>& rows);
    void adjustListWidgetHeight(QListWidget* list, int rows);
    void hideNoDeviceTip();
    void saveDevices();
    void openRemarkEditor(CustomListItem* row);
    static QString tipText(const QString& networkName);

    // Flows (ConnectDeviceWidgetFlows.cpp).
    void initConnector();
    void beginAttempt(Stage stage, const std::string& protocol);
    // Stops the timer, drops a pending lookup and the session dialog; late events then find no attempt.
    void endAttempt();
    bool attemptIs(uint64_t attempt) const { return m_attemptOpen && m_attempt == attempt; }
    // Ends the attempt (if any) and reports the failure; the wait box closes on the signal.
    void fail(const std::string& deviceId = std::string());
    // Sends the connect for an outside address, after checking it.
    void connectTo(const std::string& ip, int port, bool clientCode);
    void getRemoteInfomationViaCloudService(std::string code);
    void onJoinAnswer(const JoinCodeLookup::Answer& answer);
    bool connectToHotspot(const QString& ssid, const QString& password);
    void NeedCheckDeviceSSID(std::string name, std::string id);
    void onConnectorFailed(std::string deviceId);
    void onConnectorDisconnected();
    void onWaitBoxCancelled();
    void onConnectTimeout();
    void showWaitMessage(bool);
    void closeSessionDialog();
    bool checkNetPart(std::string ip) const;
    bool isValidIp(const QString& ip) const;
    QString getLocalIpAddress() const;

    SearchLineEdit* m_lineEdit = nullptr;
    QPushButton* m_connectBtn = nullptr;
    QListWidget* m_allDeviceList = nullptr;
    QListWidget* m_myDeviceList = nullptr;
    QLabel* m_myDeviceLabel = nullptr;
    QLabel* m_allDeviceLabel = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_allDeviceHeader = nullptr;
    // Its own window: the page deletes it.
    CustomMessageBox* m_msgBox = nullptr;
    QString m_networkName;
    std::string m_deviceId;
    std::string m_ip;
    bool m_connected = false;
    std::string m_deviceName;
    std::string m_ownName;
    std::string m_protocol;
    QTimer* m_connectTimer = nullptr;
    ProgressAnimation* m_searchAnimation = nullptr;
    QTimer* m_searchRoundTimer = nullptr;
    QList<CustomListItem*> m_allDeviceItems;
    QList<CustomListItem*> m_myDeviceItems;
    QList<SearchedDevice> m_savedDevices;
    bool m_networkAvailable = true;
    QWidget* m_tipWidget = nullptr;
    QLabel* m_tipLabel = nullptr;
    std::shared_ptr<ZkConnectorClient> m_connector;
    std::shared_ptr<connectDeviceListener> m_connectListener;
    std::shared_ptr<DeviceListener> m_deviceListener;
    std::shared_ptr<SSIDOnDecodeListener> m_decodeListener;
    JoinCodeLookup* m_lookup = nullptr;
    QLabel* m_errorLabel = nullptr;
    // Its own window: the page deletes it.
    inputDialog* m_remarkDialog = nullptr;
    // The row whose remark the dialog edits.
    QPointer<CustomListItem> m_remarkRow;
    QPointer<inputDialog> m_sessionDialog;

    uint64_t m_attempt = 0;
    bool m_attemptOpen = false;
    Stage m_stage = Stage::Idle;
    // The attempt sent a connect, so ending it without completion must also disconnect.
    bool m_connectSent = false;
    // The one connector carries every connection, and the hub reports each link's end once, after its start.
    // The latest link is up (connected, or its receiver asks for the session code) and its end not reported yet.
    bool m_linkUp = false;
    // When the attempt began, the link before it had not been reported ended yet: the next end report is its.
    bool m_earlierLinkOpen = false;
    int m_hotspotSettleMs = kHotspotSettleMs;
};
