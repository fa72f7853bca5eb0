#pragma once

// The small rounded panel for every question between this computer and a receiver: a waiting panel with one
// cancel button, or a decision panel with refuse and accept. Its owner gives texts and a callback; the panel
// records the decision (a timeout, the close button and Escape count as refusal), runs the callback and closes.
#include <QDialog>
#include <QPoint>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class MirrorInfoWidget : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 10000;

    // Without a parent the panel is a window of its own: it deletes itself when closed and never keeps the
    // program running.
    MirrorInfoWidget(bool showProgress, QWidget* parent);
    ~MirrorInfoWidget() override;

    // Titles and button texts go through this panel's translation; the message is shown as given.
    void initMirrorWaitingWidget(QString title, QString text, QString cancelText);
    void initMirrorInfoWidget(QString title, QString text, QString cancelText, QString okText);

    // Stores the callback and (re)starts the timeout after which the panel refuses on its own. A panel ended in
    // any way (a decision, its owner's close, accept or reject) stops the timeout: it never answers later.
    void setCallBack(const std::function<void()>& callback);
    bool getUserDecision() const { return m_decision == 1; }
    void stopTimer();

    // Tests shorten the timeout.
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }
    bool isTimeoutRunning() const;
    QWidget* titleBar() const { return m_titleBar; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* okButton() const { return m_okButton; }
    QLabel* progressLabel() const { return m_progressLabel; }

public slots:
    void onCancel();
    void onOk();
    void done(int result) override;

signals:
    // The panel ended with a refusal (a button, its close button, Escape or the timeout), before the callback
    // runs; its owner closing it is no refusal.
    void cancel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeTitleBar(const QString& title, int width, bool centredTitle);
    QWidget* makeCentre(const QString& text, int height);
    void finish(int decision);

    bool m_showProgress = false;
    int m_decision = 0;
    // A drag runs only from a left press on the title bar until its release.
    bool m_dragging = false;
    QPoint m_pressPoint;
    QPoint m_startPos;
    QWidget* m_titleBar = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QLabel* m_progressLabel = nullptr;
    std::function<void()> m_callback;
    QTimer* m_timer = nullptr;
    int m_timeoutMs = kTimeoutMs;
};
