#pragma once

// The page shown while a receiver is connected: the idle face (mirror, mirror control, source choice) and the
// mirroring face (sound, pause/resume, stop, elapsed time). Both faces are built once and switched. The page
// reports everything to the main window by signals; it sends only the withdrawal of a pending mirror request.
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

class MirrorInfoWidget;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QVBoxLayout;
class extendScreenManager;

class ConnectedWidget : public QWidget
{
    Q_OBJECT

public:
    enum MirrorState { Idle = 0, Mirroring = 1, Paused = 2 };
    static constexpr int kPageWidth = 608;
    static constexpr int kPageHeight = 560;
    static constexpr int kTickMs = 1000;
    static constexpr int kMenuRehideMs = 300;

    // The bool is not used.
    ConnectedWidget(QString deviceName, bool, QWidget* parent);
    ~ConnectedWidget() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // "extendScreen" or "fullScreen"; also switches the extended screen to match.
    std::string getCurrentSource();
    void setMirrorPermit(bool isMirrorPermit) { m_mirrorPermit = isMirrorPermit; }
    void setConnectedDeviceInfo(const std::string& deviceId, const std::string& deviceName);
    // The receiver and this computer's name that a withdrawn request names.
    void setDeviceInfo(const std::string& deviceId, const std::string& ownName);
    // Shows the idle face.
    void initConnectedWdiget();

    // For tests.
    int mirrorState() const { return m_mirrorState; }
    bool isExtend() const { return m_extend; }
    MirrorInfoWidget* waitingPanel() const { return m_waitingPanel; }
    QMenu* sourceMenu() const { return m_menu; }
    QAction* fullScreenAction() const { return m_fullScreenAction; }
    QAction* extendScreenAction() const { return m_extendScreenAction; }
    QLabel* sourceLabel() const { return m_sourceLabel; }
    QLabel* permissionHint() const { return m_hintLabel; }
    QLabel* receiverNameLabel() const { return m_deviceNameLabel; }
    QLabel* ownNameLabel() const { return m_ownNameLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    QTimer* elapsedTimer() const { return m_timer; }
    QWidget* idleFace() const { return m_idleFace; }
    QWidget* mirroringPanel() const { return m_mirrorPanel; }
    QPushButton* mirrorButton() const { return m_mirrorButton; }
    QPushButton* controlButton() const { return m_controlButton; }
    QPushButton* exitButton() const { return m_exitButton; }
    QPushButton* arrowButton() const { return m_arrowButton; }
    QPushButton* volumeButton() const { return m_volumeButton; }
    QPushButton* playPauseButton() const { return m_playPauseButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    void setElapsedSeconds(int seconds) { m_elapsedSeconds = seconds; }

public slots:
    void onMirrorBtnClicked();
    void onControl();
    void onExitBtnClicked();
    void showSelectSourceWidget();
    void onFullScreenTriggered();
    void onExtendScreenTriggered();
    void on_volumeButton_clicked();
    void on_playPauseButton_clicked();
    void on_stopButton_clicked();
    void startMirror(bool start, QString name);
    void showMirrorWaitingWidget(bool isWaiting);
    void closeMirrorWaitingWidget();

signals:
    void StartMirrorContrl();
    void signMirror();
    // Hides QObject::disconnect inside this class: calls there name QObject::disconnect.
    void disconnect();
    void stopMirror();
    // The user or the waiting panel's timeout gave up the mirror request; the page has withdrawn it.
    void mirrorRequestGivenUp();
    void pauseMirror();
    void resumeMirror();
    void volumeChanged(bool isOpen);

private:
    QHBoxLayout* buildHeaderRow();
    QHBoxLayout* buildImageRow();
    QWidget* buildIdleFace();
    QWidget* buildMirroringPanel();
    void buildSourceMenu();
    void buildWaitingPanel();
    void showSourceChoice(bool extend);
    void onElapsedTick();
    void cancelPendingRequest();

    QString m_deviceName;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_deviceNameLabel = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_imageLabel = nullptr;
    QPushButton* m_mirrorButton = nullptr;
    QPushButton* m_controlButton = nullptr;
    QPushButton* m_volumeButton = nullptr;
    QPushButton* m_playPauseButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    QWidget* m_idleFace = nullptr;
    QWidget* m_mirrorPanel = nullptr;
    QLabel* m_ownNameLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    // Without a parent, so the page deletes it.
    QMenu* m_menu = nullptr;
    QAction* m_fullScreenAction = nullptr;
    QAction* m_extendScreenAction = nullptr;
    QLabel* m_sourceLabel = nullptr;
    QLabel* m_hintLabel = nullptr;
    QPushButton* m_arrowButton = nullptr;
    QString m_sourceCaption;
    bool m_extend = false;
    int m_elapsedSeconds = 0;
    int m_mirrorState = Idle;
    MirrorInfoWidget* m_waitingPanel = nullptr;
    std::shared_ptr<extendScreenManager> m_extendScreenManager;
    bool m_mirrorPermit = false;
    bool m_soundOn = true;
    std::string m_requestDeviceId;
    std::string m_ownName;
    std::string m_connectedDeviceId;
    std::string m_connectedDeviceName;
    QTimer* m_timer = nullptr;
};
