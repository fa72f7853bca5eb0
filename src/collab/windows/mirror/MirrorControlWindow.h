#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

class AnnotationToolbar;
class ControlSource;
class CustomTitleBar;
class YUVOpenGLWidget;

// The frameless window in which the user sees a receiver's screen and works on it: touches, annotation,
// Home and screenshots. Image share also uses it as its compare view. Always top-level; its owner deletes it.
class MirrorControlWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kTitleBarHeight = 40;
    static constexpr int kMinimumWidth = 996;
    static constexpr int kMinimumHeight = 600;

    // The parent is not used: the window is always top-level.
    explicit MirrorControlWindow(QWidget* parent = nullptr);
    ~MirrorControlWindow() override;

    void initMirrorControlWindow();
    void setControlSource(std::shared_ptr<ControlSource> controlSource);
    void setDeviceId(std::string deviceId);
    void setIsCompareImage(bool on);
    // The image share window that opened the compare view; shown again when this one closes.
    void setImageBrowsingWindow(QWidget* window);
    // Ends the receiver's touches on this computer.
    void stopService();

    YUVOpenGLWidget* view() const { return m_view; }
    AnnotationToolbar* toolbar() const { return m_toolbar; }
    CustomTitleBar* titleBar() const { return m_titleBar; }
    bool isCompareImage() const { return m_isCompareImage; }

signals:
    // The user closed a showing window (its close button or the window manager): control must end.
    void mirrorControlClosed();

public slots:
    void slot_CloseMirrorControl();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void moveToolbarToBottomCentre();
    // The view fills the window below the title bar.
    void fitViewToWindow();

    QWidget* m_centralWidget = nullptr;
    CustomTitleBar* m_titleBar = nullptr;
    YUVOpenGLWidget* m_view = nullptr;
    AnnotationToolbar* m_toolbar = nullptr;
    QPointer<QWidget> m_imageBrowsingWindow;
    std::shared_ptr<ControlSource> m_controlSource;
    std::string m_deviceId;
    bool m_isCompareImage = false;
    // Maximised or restored through the title bar: the window manager's resize comes later and the view
    // follows it then.
    bool m_viewFollowsWindow = false;
};
