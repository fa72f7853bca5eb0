/*
 * Runs the frameless window that shows a receiver's screen in a YUVOpenGLWidget under a custom
 * title bar, with the annotation toolbar floating at its bottom centre. initMirrorControlWindow
 * creates the view and toolbar and wires the toolbar's signals to the view, the control source and
 * the remote control manager, all keyed by the id from setDeviceId. Every close, whether from the
 * title bar or the window manager, goes through slot_CloseMirrorControl, which stops playback,
 * ends any image compare and hides the window rather than destroying it.
 */
#include "collab/windows/mirror/MirrorControlWindow.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "collab/senders/control/ControlSource.h"
#include "collab/windows/mirror/AnnotationToolbar.h"
#include "media/render/YUVOpenGLWidget.h"
#include "screens/widgets/CustomTitleBar.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>

namespace {

constexpr const char* kCentralStyle = "QWidget{   background-color:#FFFFFF;   border-bottom-right-radius: 10px;   "
                                      "border-bottom-left-radius: 10px;}QPushButton{    border:none;}";
constexpr const char* kWindowStyle = "QMainWindow{   border:1px solid rgba(0,0,0,0.1);   border-radius: 10px;}";

// The screen the window is on: at its centre, else at a corner, else the primary one, else any.
QScreen* screenOf(const QRect& geometry)
{
    if (QScreen* screen = QGuiApplication::screenAt(geometry.center())) {
        return screen;
    }
    for (const QPoint& corner :
        { geometry.topLeft(), geometry.topRight(), geometry.bottomLeft(), geometry.bottomRight() }) {
        if (QScreen* screen = QGuiApplication::screenAt(corner)) {
            return screen;
        }
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen;
    }
    const auto screens = QGuiApplication::screens();
    // The result is null only when the application has no screens at all.
    return screens.isEmpty() ? nullptr : screens.first();
}

} // namespace

MirrorControlWindow::MirrorControlWindow(QWidget*)
    : QMainWindow(nullptr)
{
    setWindowTitle(tr("Mirror control"));
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setStatusBar(nullptr);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    m_titleBar = new CustomTitleBar(this);
    // The title bar is the menu widget, so the view is placed kTitleBarHeight below the window's
    // top.
    setMenuWidget(m_titleBar);
    m_centralWidget = new QWidget(this);
    setCentralWidget(m_centralWidget);
    m_centralWidget->setStyleSheet(kCentralStyle);
    setStyleSheet(kWindowStyle);

    connect(m_titleBar, &CustomTitleBar::closeClicked, this, &MirrorControlWindow::slot_CloseMirrorControl);
    // Swapping the flags, as other systems need, would recreate the native window here and show() restores it.
    connect(m_titleBar, &CustomTitleBar::minimizeClicked, this, [this] { showMinimized(); });
    connect(m_titleBar, &CustomTitleBar::maximizeClicked, this, [this] {
        m_titleBar->showMaximizeBtn(false);
        showMaximized();
        m_viewFollowsWindow = true;
        if (m_view) {
            m_view->setShowMaxSize(true);
        }
        // The view is fitted now to the current size, and again in resizeEvent once the real size
        // arrives.
        fitViewToWindow();
    });
    connect(m_titleBar, &CustomTitleBar::recoveryClicked, this, [this] {
        m_titleBar->showMaximizeBtn(true);
        showNormal();
        m_viewFollowsWindow = true;
        if (m_view) {
            m_view->setShowMaxSize(false);
        }
        fitViewToWindow();
    });
}

MirrorControlWindow::~MirrorControlWindow() = default;

void MirrorControlWindow::initMirrorControlWindow()
{
    qDebug() << "initMirrorControlWindow";
    if (!m_view) {
        m_view = new YUVOpenGLWidget(true, this);
    }
    m_view->setFullScreenSize();
    m_view->move(0, kTitleBarHeight);
    if (!m_toolbar) {
        m_toolbar = new AnnotationToolbar(this);
    }

    // The lambdas read m_deviceId when the signal fires, so setDeviceId may be called after this.
    connect(m_toolbar, &AnnotationToolbar::signAnnotation, this, [this] { m_view->slot_Annotation(m_deviceId); });
    connect(m_toolbar, &AnnotationToolbar::signControl, this, [this] {
        m_view->slot_RemoteControl(m_deviceId);
        m_view->slot_hideAnnotation();
    });
    // Home sends the receiver's Home key when a control source is set, and always clears the
    // annotation.
    connect(m_toolbar, &AnnotationToolbar::signHome, this, [this] {
        if (m_controlSource) {
            m_controlSource->onHomeBtnClicked();
        }
        m_view->slot_ClearAnnotation();
    });
    connect(m_toolbar, &AnnotationToolbar::signUndo, m_view, &YUVOpenGLWidget::slot_Undo);
    // The view can end control on its own; when it does, the control source is stopped and the
    // drawing cleared, as for Home.
    connect(m_view, &YUVOpenGLWidget::stopControl, this, [this] {
        if (m_controlSource) {
            m_controlSource->stopControl();
        }
        m_view->slot_ClearAnnotation();
    });
    connect(m_toolbar, &AnnotationToolbar::signScreenShot, this,
        [this] { DiZazaDuviri::getInstance()->getRemoteControlManager()->requestScreenshot(m_deviceId); });
    // The toolbar's size changes when it collapses or expands, so it is re-centred each time.
    connect(m_toolbar, &AnnotationToolbar::signArrowDown, this, &MirrorControlWindow::moveToolbarToBottomCentre);
    connect(m_toolbar, &AnnotationToolbar::signArrowUp, this, &MirrorControlWindow::moveToolbarToBottomCentre);
    connect(m_toolbar, &AnnotationToolbar::emitClear, m_view, &YUVOpenGLWidget::slot_ClearAnnotation);
    connect(m_toolbar, &AnnotationToolbar::emitChangeColor, m_view, &YUVOpenGLWidget::slot_ChangeColor);

    m_view->show();
    m_titleBar->showMaximizeBtn(true);
    moveToolbarToBottomCentre();
    m_toolbar->show();
}

void MirrorControlWindow::setControlSource(std::shared_ptr<ControlSource> controlSource)
{
    m_controlSource = std::move(controlSource);
}

void MirrorControlWindow::setDeviceId(std::string deviceId)
{
    m_deviceId = std::move(deviceId);
}

void MirrorControlWindow::setIsCompareImage(bool on)
{
    m_isCompareImage = on;
    if (m_toolbar) {
        m_toolbar->setIsCompareImage(on);
    }
}

void MirrorControlWindow::setImageBrowsingWindow(QWidget* window)
{
    m_imageBrowsingWindow = window;
}

void MirrorControlWindow::stopService()
{
    DiZazaDuviri::getInstance()->getRemoteControlManager()->stopReceiveRemoteData();
}

void MirrorControlWindow::slot_CloseMirrorControl()
{
    // This is read before hiding, so closing a window that was already hidden emits nothing.
    const bool wasShowing = isVisible();
    if (m_toolbar) {
        m_toolbar->closeColorPop();
    }
    if (m_view) {
        m_view->slot_ClearAnnotation();
        m_view->stopPlaying();
        m_view->hide();
    }
    if (m_isCompareImage) {
        DiZazaDuviri::getInstance()->getImageEditorManager()->endCompare(m_deviceId);
        if (m_imageBrowsingWindow) {
            // The method is called through the meta-object by name; the QPointer makes this step
            // skip a browsing window that has since been deleted.
            QMetaObject::invokeMethod(m_imageBrowsingWindow, "returnFromCompare");
        }
    }
    m_isCompareImage = false;
    hide();
    if (wasShowing) {
        emit mirrorControlClosed();
    }
}

void MirrorControlWindow::moveEvent(QMoveEvent* event)
{
    // A maximised or full-screen window is left where the window manager puts it.
    if (isMaximized() || isFullScreen()) {
        QMainWindow::moveEvent(event);
        return;
    }
    const QRect window = geometry();
    QScreen* screen = screenOf(window);
    if (!screen) {
        qWarning() << "无法确定窗口所在的屏幕";
        return;
    }
    // The title bar's bottom edge may not leave the available area, or it could not be grabbed again.
    const QRect available = screen->availableGeometry();
    const int centralHeight = m_centralWidget->height();
    // window.bottom() - centralHeight is roughly the title bar's lower edge. With the available
    // area ending at 1039, a 640 high window with a 600 high central widget and its top at 1010
    // has that edge at 1049, so it is moved up to y 999.
    if (window.bottom() - centralHeight > available.bottom()) {
        // The move raises another moveEvent, which then passes this check.
        move(window.left(), available.bottom() - window.height() + centralHeight);
    }
    QMainWindow::moveEvent(event);
}

void MirrorControlWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_viewFollowsWindow) {
        fitViewToWindow();
    }
}

void MirrorControlWindow::closeEvent(QCloseEvent* event)
{
    // The window manager's close is the close button.
    event->ignore();
    slot_CloseMirrorControl();
}

void MirrorControlWindow::hideEvent(QHideEvent* event)
{
    // The pen's colour popup is a window of its own: it goes with this one, however this one is hidden (a
    // comparison's end hides it without closing it).
    if (m_toolbar) {
        m_toolbar->closeColorPop();
    }
    QMainWindow::hideEvent(event);
}

void MirrorControlWindow::moveToolbarToBottomCentre()
{
    if (m_toolbar) {
        // For a 996 wide window and the 320 by 52 bar, this gives x 338 and puts the bar's bottom
        // on the window's bottom; collapsed to 48 by 24, the bar goes to x 474.
        m_toolbar->move((width() - m_toolbar->width()) / 2, height() - m_toolbar->height());
    }
}

void MirrorControlWindow::fitViewToWindow()
{
    // The target is the whole window minus the title bar, so 1280 by 800 gives 1280 by 760. The
    // view is resized only when its size differs, so repeated resizes to one size do no work.
    if (m_view && m_view->size() != QSize(width(), height() - kTitleBarHeight)) {
        m_view->ShowMaxSize(width(), height() - kTitleBarHeight);
    }
    moveToolbarToBottomCentre();
}
