#pragma once

#include "media/render/FullScreenSwitch.h"
#include "media/render/MirrorPointerInput.h"
#include "media/render/PictureRect.h"
#include "media/render/YuvRenderer.h"

#include <QByteArray>
#include <QColor>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string>

class AnnotationSource;
class IZkAnnotationSource;

class QHBoxLayout;
class QPushButton;
class QTimer;
class MediaSink_PC;
class audioStreamListener;
class videoStreamListener;

// The OpenGL view of a receiver's stream: I420 planes drawn aspect-fit through three single-channel textures.
// The view-page build carries an overlay bar and a play button; the mirror control build carries the
// annotation and touch senders and turns pointer input into strokes or touches in the receiver's space.
class YUVOpenGLWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    static constexpr int kReceiverWidth = 1920;
    static constexpr int kReceiverHeight = 1080;
    static constexpr int kMirrorViewWidth = 996;
    static constexpr int kMirrorViewHeight = 560;
    static constexpr int kStrokeHideMs = MirrorPointerInput::kStrokeHideMs;
    static constexpr int kSwitchSettleMs = 100;

    explicit YUVOpenGLWidget(QWidget* parent = nullptr);
    YUVOpenGLWidget(bool mirrorControl, QWidget* parent);
    ~YUVOpenGLWidget() override;

    void setTextureI420PData(const uint8_t** planes, int* linesizes, int width, int height);
    void cleanupOpenGLResources();

    void startPlaying();
    void stopPlaying();
    void showCannotPreview();
    void removeCannotPreview();
    void showMask();
    void toggleShowFullScreen();
    void ShowMaxSize(int w, int h);
    void setShowMaxSize(bool maxSize);
    void setFullScreenSize();
    bool isShowFullScreen() const { return fullScreen_; }
    void updateViewBar();
    void moveStartPlayBtn();
    void hideVoiceBth();
    void setDeviceId(std::string deviceId);

    static QColor stringToColor(QString text);
    static QString generateFileName();
    QPoint convertByCenter(QPoint p);
    void convertYUVToRGB(int w, int h, uint8_t* out);
    // Maps a widget point into the receiver's 1920 x 1080 space; false (point untouched) before the first frame.
    bool convertPoints(float& x, float& y);

    // State for the windows that embed the view, and for tests.
    bool isPlaying() const { return playing_; }
    QSize videoSize() const { return QSize(videoW_, videoH_); }
    const QVector<QPoint>& strokePoints() const { return pointer_.strokePoints(); }
    bool isStrokeHidden() const { return pointer_.isStrokeHidden(); }
    bool isStrokeTimerActive() const { return pointer_.isStrokeTimerActive(); }
    bool isAnnotationMode() const { return pointer_.isAnnotationMode(); }
    bool isRemoteControlMode() const { return pointer_.isRemoteControlMode(); }
    std::shared_ptr<videoStreamListener> videoListener() const { return videoListener_; }
    std::shared_ptr<audioStreamListener> audioListener() const { return audioListener_; }
    std::shared_ptr<MediaSink_PC> mediaSink() const { return mediaSink_; }
    QWidget* viewBar() const { return viewBar_; }
    QPushButton* playButton() const { return playButton_; }

signals:
    void startPlay();
    void closeMirrorVoice();
    void openMirrorVoice();
    void exitView();
    void stopControl();
    void startCameraPreview();

public slots:
    void slot_ClearAnnotation();
    void slot_ChangeColor(std::string color);
    void slot_Annotation(std::string id);
    void slot_RemoteControl(std::string id);
    void slotShowYuv();
    void clearTextureColor();
    void slot_Undo();
    void slot_hideAnnotation();
    void addMediaSink(std::shared_ptr<MediaSink_PC> mediaSink);
    void removeMediaSink(std::shared_ptr<MediaSink_PC> mediaSink);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildCommon();
    void buildViewPage();
    void onContextAboutToBeDestroyed();
    void drawVideo();
    bool hasOwnContext() const;
    void enterFullScreen();
    void leaveFullScreen();
    void resumeAfterSwitch();
    void requestKeyFrame();
    std::shared_ptr<MediaSink_PC> detachSink();
    void settleAfterSwitch(const QSize& size, bool nowFullScreen);
    QPushButton* makeBarButton(const char* icon);

    // Rendering.
    YuvRenderer renderer_;
    bool shaderFailed_ = false;
    int videoW_ = 0;
    int videoH_ = 0;
    bool playing_ = false;
    double pixelRatio_ = 0.0;
    // Where the picture was last drawn.
    PictureRect shownRect_;
    // What the last drawing record logged.
    QSize loggedVideoSize_;
    QRect loggedDeviceRect_;

    // View-page overlay (null in the mirror control build).
    QPushButton* fullScreenButton_ = nullptr;
    QPushButton* exitFullScreenButton_ = nullptr;
    QPushButton* soundOnButton_ = nullptr;
    QPushButton* soundOffButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QHBoxLayout* barLayout_ = nullptr;
    QWidget* viewBar_ = nullptr;
    bool mirrorControl_ = false;

    // Full screen and maximise.
    FullScreenSwitch fullScreenSwitch_;
    bool fullScreen_ = false;
    bool switching_ = false;
    bool maxSize_ = false;
    QSize defaultSize_ { 528, 360 };
    QSize fullScreenSize_ { kMirrorViewWidth, kMirrorViewHeight };
    bool voiceHidden_ = false;
    std::string peerDeviceId_;

    MirrorPointerInput pointer_;
    std::shared_ptr<audioStreamListener> audioListener_;
    std::shared_ptr<videoStreamListener> videoListener_;
    std::shared_ptr<MediaSink_PC> mediaSink_;

    // Filled by nothing in the program; read only by convertYUVToRGB.
    QByteArray yData_;
    QByteArray uData_;
    QByteArray vData_;
};
