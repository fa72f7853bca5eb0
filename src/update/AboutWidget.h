#pragma once

// The About box: logo, name and version, one button that drives the update by hand (check, download,
// install), a status line with a spinner or a progress bar, and the help and privacy links. It also follows
// a download the main window started and offers a package that is already downloaded.
#include <QDialog>
#include <QPoint>
#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class UpdateDialog;
class UpdateManager;

class AboutWidget : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kHideAfterOutsidePressMs = 100;

    enum class State {
        Idle,
        Checking,
        Available,
        UpToDate,
        Error,
        Downloading,
        Downloaded,
    };

    // Always a top-level window; it is deleted together with `parent` when one is given.
    explicit AboutWidget(QWidget* parent = nullptr);
    ~AboutWidget() override;

    QString currectVersion() const;
    State state() const { return m_state; }

public slots:
    void onUpdated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onCheckUpdate();
    void onUpdateAvailable();
    void onDownloadFinished(QString filePath, QString version, bool isForceUpdate);

private:
    void buildLayout();
    void enter(State state, const QString& status = QString());
    void enterDownloaded(const QString& version, const QString& filePath);
    void enterDownloading();
    void offer(const QString& version, const QString& url, bool isForceUpdate, bool resetProgress);
    void showProgress(qint64 bytesReceived, qint64 bytesTotal);
    void install(const QString& filePath, const QString& version);
    void followDownloadEnd();
    void openPage(const char* page);

    QLabel* m_statusLabel = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_privacyButton = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    QWidget* m_titleBar = nullptr;
    QMovie* m_loadingMovie = nullptr;
    QPoint m_dragStartPos;
    QPoint m_windowStartPos;
    UpdateManager* m_updateManager = nullptr;
    QString m_newVersion;
    QString m_downloadUrl;
    bool m_newVersionForced = false;
    QProgressBar* m_progressBar = nullptr;

    bool m_dragging = false;
    State m_state = State::Idle;
    // What a click on the main button does in the current state; exactly one action at a time.
    std::function<void()> m_mainAction;
    UpdateDialog* m_updateDialog = nullptr;
};
