#include "media/render/YUVOpenGLWidget.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "cast/mediasink/MediaSinkManager_PC.h"
#include "cast/mediasink/MediaSink_PC.h"
#include "collab/senders/annotation/AnnotationSource.h"
#include "collab/senders/touch/ZkRemoteControlSource.h"
#include "media/MediaResources.h"
#include "media/player/ScreenshotFolder.h"
#include "media/render/I420Layout.h"
#include "media/render/videoStreamListener.h"
#include "media/sound/audioStreamListener.h"

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

namespace {
constexpr const char* kVertexShader
    = "#version 330 core\nlayout(location = 0) in vec3 aPos; layout(location = 1) in vec2 aTexCoord; out vec2 "
      "TexCoord; void main() { gl_Position = vec4(aPos, 1.0); TexCoord = aTexCoord; }";
constexpr const char* kFragmentShader
    = "#version 330 core\nout vec4 FragColor; in vec2 TexCoord; uniform sampler2D texY; uniform sampler2D texU; "
      "uniform sampler2D texV; void main() { vec3 rgb; vec3 yuv; yuv.x = texture(texY, TexCoord).r - 0.0625; yuv.y "
      "= texture(texU, TexCoord).r - 0.5; yuv.z = texture(texV, TexCoord).r - 0.5; rgb = mat3(1.164, 1.164, 1.164, "
      "0.0, -0.213, 2.114, 1.792, -0.534, 0.0) * yuv; FragColor = vec4(rgb, 1.0); }";

// Triangle strip (x, y, z, s, t); the first texture row is drawn at the top.
constexpr float kQuad[] = {
    -1.0f,
    -1.0f,
    0.0f,
    0.0f,
    1.0f,
    1.0f,
    -1.0f,
    0.0f,
    1.0f,
    1.0f,
    -1.0f,
    1.0f,
    0.0f,
    0.0f,
    0.0f,
    1.0f,
    1.0f,
    0.0f,
    1.0f,
    0.0f,
};
constexpr int kVertexStrideBytes = 5 * sizeof(float);
constexpr int kFullScreenMarginPx = 20;
constexpr int kBarButtonPx = 16;
constexpr int kBarSpacingPx = 20;
constexpr int kPlayButtonPx = 80;
constexpr int kBarRightPx = 100;
constexpr int kBarBottomPx = 10;
constexpr int kHiddenVoiceShiftPx = 30;
constexpr int kTouchId = 1;
constexpr const char* kStrokeColor = "#EA6666";
constexpr const char* kAnnotationType = "annotation";
constexpr const char* kOverlayStyle = "QLabel {background-color: transparent;}";

std::shared_ptr<uint8_t[]> allocatePlane(size_t bytes)
{
    return std::shared_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

void copyRows(uint8_t* destination, const uint8_t* source, int sourceStride, int rowBytes, int rows)
{
    for (int r = 0; r < rows; ++r) {
        std::copy_n(source + size_t(r) * size_t(sourceStride), rowBytes, destination + size_t(r) * size_t(rowBytes));
    }
}
} // namespace

YUVOpenGLWidget::YUVOpenGLWidget(QWidget* parent)
    : QOpenGLWidget(parent)
{
    buildCommon();
    buildViewPage();
}

YUVOpenGLWidget::YUVOpenGLWidget(bool mirrorControl, QWidget* parent)
    : QOpenGLWidget(parent)
    , mirrorControl_(mirrorControl)
{
    buildCommon();
    annotationSource_ = std::make_shared<AnnotationSource>();
    remoteControlSource_ = std::make_shared<ZkRemoteControlSource>();
}

YUVOpenGLWidget::~YUVOpenGLWidget()
{
    if (context() != nullptr) {
        // The context outlives this part of the object; its farewell must not call back into it.
        disconnect(context(), nullptr, this, nullptr);
        makeCurrent();
        cleanupOpenGLResources();
        doneCurrent();
    }
    if (annotationSource_) {
        annotationSource_->stopMirrorControl();
        annotationSource_->release();
    }
    if (remoteControlSource_) {
        remoteControlSource_->stopRemoteControl();
        remoteControlSource_->release();
    }
    if (fullScreenHost_) {
        fullScreenHost_->deleteLater();
    }
    // The stream may outlive the view; its consumers must not.
    detachSink();
}

void YUVOpenGLWidget::buildCommon()
{
    MediaResources::ensureLoaded();
    audioListener_ = std::make_shared<audioStreamListener>();
    videoListener_ = std::make_shared<videoStreamListener>(this);
    connect(videoListener_.get(), &videoStreamListener::updateVideo, this, &YUVOpenGLWidget::slotShowYuv,
        Qt::QueuedConnection);
    strokeColor_ = QColor(kStrokeColor);
    strokeTimer_ = new QTimer(this);
    // One hide per stroke; the next press starts it again.
    strokeTimer_->setSingleShot(true);
    connect(strokeTimer_, &QTimer::timeout, this, &YUVOpenGLWidget::hideStroke);
}

QPushButton* YUVOpenGLWidget::makeBarButton(const char* icon)
{
    auto* button = new QPushButton(viewBar_);
    button->setFixedSize(kBarButtonPx, kBarButtonPx);
    button->setText(QString());
    button->setIcon(QIcon(icon));
    barLayout_->addWidget(button);
    barLayout_->setSpacing(kBarSpacingPx);
    return button;
}

void YUVOpenGLWidget::buildViewPage()
{
    setFixedSize(defaultSize_);
    setStyleSheet("QPushButton{  border:none;  background-color: transparent;}background-color: transparent;");
    viewBar_ = new QWidget(this);
    viewBar_->setStyleSheet("background-color: black;");
    barLayout_ = new QHBoxLayout(viewBar_);
    barLayout_->addStretch();
    fullScreenButton_ = makeBarButton(":/res/ic_fullscreen.png");
    exitFullScreenButton_ = makeBarButton(":/res/ic_exit_fullscreen.png");
    soundOnButton_ = makeBarButton(":/res/ic_Sound.png");
    soundOffButton_ = makeBarButton(":/res/ic_Sound_unable.png");
    closeButton_ = makeBarButton(":/res/ic_close_view.png");
    barLayout_->setContentsMargins(0, 0, 0, 0);
    exitFullScreenButton_->hide();
    soundOffButton_->hide();

    playButton_ = new QPushButton(this);
    playButton_->setFixedSize(kPlayButtonPx, kPlayButtonPx);
    playButton_->setIcon(QIcon(":/res/ic_play.png"));
    playButton_->setIconSize(QSize(kPlayButtonPx, kPlayButtonPx));
    playButton_->setStyleSheet("background-color: transparent;;border-radius: 80px;border: none;");
    playButton_->hide();
    moveStartPlayBtn();
    viewBar_->hide();
    updateViewBar();

    connect(fullScreenButton_, &QPushButton::clicked, this, &YUVOpenGLWidget::toggleShowFullScreen);
    connect(exitFullScreenButton_, &QPushButton::clicked, this, &YUVOpenGLWidget::toggleShowFullScreen);
    connect(soundOnButton_, &QPushButton::clicked, this, [this] {
        soundOnButton_->hide();
        soundOffButton_->show();
    });
    connect(soundOffButton_, &QPushButton::clicked, this, [this] {
        soundOffButton_->hide();
        soundOnButton_->show();
    });
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        if (fullScreen_) {
            toggleShowFullScreen();
        }
        stopPlaying();
        playButton_->show();
        viewBar_->hide();
        update();
    });
    connect(playButton_, &QPushButton::clicked, this, [this] {
        playButton_->hide();
        // The receiver is asked again for its picture before playing resumes.
        if (auto localCast = DiZazaDuviri::getInstance()->getZkLocalRereManager()) {
            localCast->requestLocalRere(peerDeviceId_);
        }
        startPlaying();
    });
}

// ---- Rendering -------------------------------------------------------------------------------------------

void YUVOpenGLWidget::initializeGL()
{
    initializeOpenGLFunctions();
    // Anything left from an earlier context is dropped before this one gets its own resources.
    cleanupOpenGLResources();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &YUVOpenGLWidget::onContextAboutToBeDestroyed,
        Qt::UniqueConnection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    program_ = new QOpenGLShaderProgram(this);
    program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    if (!program_->link()) {
        qWarning() << "YUV shader program did not link:" << program_->log();
    }

    vertexArray_ = new QOpenGLVertexArrayObject;
    vertexArray_->create();
    vertexArray_->bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    vertexBuffer_ = new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer);
    vertexBuffer_->create();
    vertexBuffer_->bind();
    vertexBuffer_->allocate(kQuad, sizeof(kQuad));
    const int position = program_->attributeLocation("aPos");
    const int texCoord = program_->attributeLocation("aTexCoord");
    program_->setAttributeBuffer(position, GL_FLOAT, 0, 3, kVertexStrideBytes);
    program_->setAttributeBuffer(texCoord, GL_FLOAT, 3 * sizeof(float), 2, kVertexStrideBytes);
    program_->enableAttributeArray(position);
    program_->enableAttributeArray(texCoord);
    vertexArray_->release();
    vertexBuffer_->release();
    // The kept picture goes into this context's textures at the next paint.
    uploadPending_ = true;
}

void YUVOpenGLWidget::onContextAboutToBeDestroyed()
{
    makeCurrent();
    cleanupOpenGLResources();
    doneCurrent();
}

void YUVOpenGLWidget::cleanupOpenGLResources()
{
    textureY_.reset();
    textureU_.reset();
    textureV_.reset();
    if (vertexArray_ != nullptr) {
        vertexArray_->destroy();
        delete vertexArray_;
        vertexArray_ = nullptr;
    }
    if (vertexBuffer_ != nullptr) {
        vertexBuffer_->destroy();
        delete vertexBuffer_;
        vertexBuffer_ = nullptr;
    }
    delete program_;
    program_ = nullptr;
}

void YUVOpenGLWidget::resizeGL(int w, int h)
{
    if (!mirrorControl_ && playButton_ != nullptr) {
        playButton_->move((w - playButton_->width()) / 2, (h - playButton_->height()) / 2);
    }
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, int(w * ratio), int(h * ratio));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void YUVOpenGLWidget::paintGL()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (playing_) {
        if (videoW_ > 0 && videoH_ > 0 && program_ != nullptr) {
            drawVideo();
        }
        removeCannotPreview();
    }
    paintStroke();
}

void YUVOpenGLWidget::drawVideo()
{
    const float pictureAspect = float(videoW_) / float(videoH_);
    const float widgetAspect = float(width()) / float(height());
    // The screen under the widget can change; its current ratio decides the device pixels.
    pixelRatio_ = devicePixelRatioF();
    newWidth_ = int(width() * pixelRatio_);
    newHeight_ = int(height() * pixelRatio_);
    int x = 0;
    int y = 0;
    if (widgetAspect > pictureAspect) {
        newWidth_ = int(double(float(height()) * pictureAspect) * pixelRatio_);
        x = int((width() * pixelRatio_ - newWidth_) / 2.0);
    } else {
        newHeight_ = int(double(float(width()) / pictureAspect) * pixelRatio_);
        y = int((height() * pixelRatio_ - newHeight_) / 2.0);
    }
    qDebug() << "videoW" << videoW_ << "videoH" << videoH_ << "widgetWidth" << width() << "widgetHeight" << height()
             << "newWidth" << newWidth_ << "newHeight" << newHeight_ << "scale" << pixelRatio_;
    glViewport(x, y, newWidth_, newHeight_);
    if (!yPlane_) {
        return;
    }
    ensureTextures();
    if (uploadPending_) {
        uploadPlanes();
    }
    program_->bind();
    vertexBuffer_->bind();
    vertexArray_->bind();
    program_->setUniformValue("texY", 0);
    program_->setUniformValue("texU", 1);
    program_->setUniformValue("texV", 2);
    textureY_->bind(0);
    textureU_->bind(1);
    textureV_->bind(2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    textureY_->release(0);
    textureU_->release(1);
    textureV_->release(2);
    vertexArray_->release();
    vertexBuffer_->release();
    program_->release();
}

void YUVOpenGLWidget::ensureTextures()
{
    const auto layout = I420Layout::fromSize(planeW_, planeH_);
    if (!layout || (textureY_ && textureY_->width() == planeW_ && textureY_->height() == planeH_)) {
        return;
    }
    const auto make = [](int w, int h) {
        auto texture = std::make_shared<QOpenGLTexture>(QOpenGLTexture::Target2D);
        texture->setSize(w, h, 1);
        // One level only: a mipmapped filter would sample levels that do not exist.
        texture->setMinificationFilter(QOpenGLTexture::Linear);
        texture->setMagnificationFilter(QOpenGLTexture::Linear);
        texture->setWrapMode(QOpenGLTexture::ClampToEdge);
        texture->setFormat(QOpenGLTexture::R8_UNorm);
        texture->allocateStorage(QOpenGLTexture::Red, QOpenGLTexture::UInt8);
        return texture;
    };
    textureY_ = make(layout->width(), layout->height());
    textureU_ = make(layout->chromaWidth(), layout->chromaHeight());
    textureV_ = make(layout->chromaWidth(), layout->chromaHeight());
    uploadPending_ = true;
}

void YUVOpenGLWidget::uploadPlanes()
{
    QOpenGLPixelTransferOptions options;
    options.setAlignment(1);
    textureY_->setData(QOpenGLTexture::Red, QOpenGLTexture::UInt8, static_cast<const void*>(yPlane_.get()), &options);
    textureU_->setData(QOpenGLTexture::Red, QOpenGLTexture::UInt8, static_cast<const void*>(uPlane_.get()), &options);
    textureV_->setData(QOpenGLTexture::Red, QOpenGLTexture::UInt8, static_cast<const void*>(vPlane_.get()), &options);
    uploadPending_ = false;
}

void YUVOpenGLWidget::paintStroke()
{
    if ((strokePoints_.isEmpty() || strokeHidden_) && !buttonPressed_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(strokeColor_, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (!strokePoints_.isEmpty() && !strokeHidden_) {
        painter.drawPolyline(strokePoints_.constData(), strokePoints_.size());
    }
    if (buttonPressed_ && !strokePoints_.isEmpty()) {
        painter.drawPolyline(strokePoints_.constData(), strokePoints_.size());
    }
}

void YUVOpenGLWidget::slotShowYuv()
{
    YUVFrame* frame = videoListener_->swapRendingFrame();
    if (frame == nullptr || frame->y == nullptr) {
        return;
    }
    videoW_ = frame->width;
    videoH_ = frame->height;
    const int chromaStride = (videoW_ + 1) / 2;
    const uint8_t* planes[3] = { frame->y, frame->u, frame->v };
    int linesizes[3] = { videoW_, chromaStride, chromaStride };
    setTextureI420PData(planes, linesizes, videoW_, videoH_);
}

void YUVOpenGLWidget::setTextureI420PData(const uint8_t** planes, int* linesizes, int width, int height)
{
    if (!playing_ || planes == nullptr || linesizes == nullptr) {
        return;
    }
    const auto layout = I420Layout::fromSize(width, height);
    if (!layout || planes[0] == nullptr || planes[1] == nullptr || planes[2] == nullptr
        || linesizes[0] < layout->width() || linesizes[1] < layout->chromaWidth()
        || linesizes[2] < layout->chromaWidth()) {
        return;
    }
    auto y = allocatePlane(layout->lumaBytes());
    auto u = allocatePlane(layout->chromaBytes());
    auto v = allocatePlane(layout->chromaBytes());
    if (!y || !u || !v) {
        return;
    }
    copyRows(y.get(), planes[0], linesizes[0], layout->width(), layout->height());
    copyRows(u.get(), planes[1], linesizes[1], layout->chromaWidth(), layout->chromaHeight());
    copyRows(v.get(), planes[2], linesizes[2], layout->chromaWidth(), layout->chromaHeight());
    yPlane_ = std::move(y);
    uPlane_ = std::move(u);
    vPlane_ = std::move(v);
    planeW_ = layout->width();
    planeH_ = layout->height();
    // Textures are made and filled in paintGL, where the context is known to be current.
    uploadPending_ = true;
    update();
}

void YUVOpenGLWidget::clearTextureColor()
{
    if (yPlane_) {
        yPlane_.reset();
        uPlane_.reset();
        vPlane_.reset();
        planeW_ = 0;
        planeH_ = 0;
    }
    QTimer::singleShot(kSwitchSettleMs, this, [this] { update(); });
}

// ---- Playing, overlays -----------------------------------------------------------------------------------

void YUVOpenGLWidget::startPlaying()
{
    playing_ = true;
    videoW_ = 0;
    videoH_ = 0;
    clearTextureColor();
    if (!mirrorControl_ && viewBar_ != nullptr) {
        viewBar_->show();
        playButton_->hide();
    }
    requestKeyFrame();
}

void YUVOpenGLWidget::stopPlaying()
{
    playing_ = false;
    clearTextureColor();
    removeMediaSink(mediaSink_);
}

void YUVOpenGLWidget::addMediaSink(std::shared_ptr<MediaSink_PC> mediaSink)
{
    qDebug() << "addMediaSink";
    if (!mediaSink) {
        return;
    }
    if (mediaSink_ && mediaSink_ != mediaSink) {
        removeMediaSink(mediaSink_);
    }
    mediaSink_ = std::move(mediaSink);
    mediaSink_->addVideoStreamListener(videoListener_);
    mediaSink_->addAudioStreamListener(audioListener_);
    videoListener_->startListening();
    audioListener_->startListening();
}

void YUVOpenGLWidget::removeMediaSink(std::shared_ptr<MediaSink_PC>)
{
    std::shared_ptr<MediaSink_PC> sink = detachSink();
    if (!sink) {
        return;
    }
    if (auto manager = DiZazaDuviri::getInstance()->getMediaSinkManager()) {
        manager->closeMediaSink(sink->getInfo().getId());
    }
}

std::shared_ptr<MediaSink_PC> YUVOpenGLWidget::detachSink()
{
    videoListener_->stopListening();
    audioListener_->stopListening();
    std::shared_ptr<MediaSink_PC> sink = std::move(mediaSink_);
    if (sink) {
        sink->removeVideoStreamListener(videoListener_);
        sink->removeAudioStreamListener(audioListener_);
    }
    return sink;
}

void YUVOpenGLWidget::requestKeyFrame()
{
    if (!mediaSink_) {
        return;
    }
    if (auto manager = DiZazaDuviri::getInstance()->getMediaSinkManager()) {
        manager->reuqestKeyFrame(mediaSink_->getInfo().getId());
    }
}

void YUVOpenGLWidget::resumeAfterSwitch()
{
    // Like startPlaying, but the last picture stays until the next frame replaces it.
    playing_ = true;
    uploadPending_ = true;
    if (!mirrorControl_ && viewBar_ != nullptr) {
        viewBar_->show();
        playButton_->hide();
    }
    requestKeyFrame();
}

void YUVOpenGLWidget::showCannotPreview()
{
    if (mirrorControl_) {
        return;
    }
    qDebug() << "showCannotPreview" << __LINE__;
    // An overlay already shown goes with its labels, so none of them stays behind over the picture.
    removeCannotPreview();
    if (viewBar_ != nullptr) {
        viewBar_->hide();
    }
    stopPlaying();
    auto* overlay = new QVBoxLayout(this);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->setAlignment(Qt::AlignHCenter);
    overlay->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(":/res/ic_unable_preview.png"));
    overlay->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(tr("Cannot previewed"), this);
    title->setStyleSheet("color:#FFFFFF;font-size:16px;");
    overlay->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(tr("Please switch on BroadRere on the main device"), this);
    hint->setStyleSheet("color:rgba(255,255,255,0.6);font-size:14px;");
    overlay->addWidget(hint, 0, Qt::AlignHCenter);
    overlay->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setStyleSheet(kOverlayStyle);
}

void YUVOpenGLWidget::removeCannotPreview()
{
    if (mirrorControl_ || layout() == nullptr) {
        return;
    }
    QLayout* overlay = layout();
    while (QLayoutItem* item = overlay->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->setParent(nullptr);
            delete widget;
        } else if (QLayout* inner = item->layout()) {
            delete inner;
        }
        delete item;
    }
    delete overlay;
    if (viewBar_ != nullptr) {
        viewBar_->show();
    }
}

void YUVOpenGLWidget::showMask()
{
    qDebug() << "showMask" << __LINE__;
    if (layout() == nullptr) {
        auto* mask = new QVBoxLayout(this);
        mask->setContentsMargins(0, 0, 0, 0);
        mask->setAlignment(Qt::AlignHCenter);
        mask->addItem(new QSpacerItem(1, int(0.6 * width()), QSizePolicy::Minimum, QSizePolicy::Expanding));
        auto* label = new QLabel(tr("%1").arg(QString()), this);
        label->setStyleSheet("color:#FFFFFF;font-size:16px;");
        mask->addWidget(label, 0, Qt::AlignHCenter);
        mask->addItem(new QSpacerItem(1, int(0.4 * width()), QSizePolicy::Minimum, QSizePolicy::Expanding));
        setStyleSheet(kOverlayStyle);
    }
    if (annotationSource_) {
        annotationSource_->setDeviceId(peerDeviceId_);
        annotationSource_->setScreenRect(kMirrorViewWidth, kMirrorViewHeight);
        annotationSource_->startMirrorControl();
        annotationSource_->showAll();
    }
}

void YUVOpenGLWidget::updateViewBar()
{
    if (viewBar_ == nullptr) {
        return;
    }
    viewBar_->adjustSize();
    const int x = width() - kBarRightPx + (voiceHidden_ ? kHiddenVoiceShiftPx : 0);
    const int y = height() - viewBar_->height() - kBarBottomPx;
    qDebug() << "updateViewBar" << __LINE__ << x << y;
    viewBar_->move(x, y);
}

void YUVOpenGLWidget::moveStartPlayBtn()
{
    if (playButton_ != nullptr) {
        playButton_->move((width() - playButton_->width()) / 2, (height() - playButton_->height()) / 2);
    }
}

void YUVOpenGLWidget::hideVoiceBth()
{
    if (soundOnButton_ != nullptr) {
        soundOnButton_->hide();
    }
    voiceHidden_ = true;
    updateViewBar();
}

void YUVOpenGLWidget::setDeviceId(std::string deviceId)
{
    peerDeviceId_ = std::move(deviceId);
}

// ---- Full screen and maximise ----------------------------------------------------------------------------

bool YUVOpenGLWidget::hasOwnContext() const
{
    return context() != nullptr && context()->isValid();
}

void YUVOpenGLWidget::toggleShowFullScreen()
{
    if (!hasOwnContext()) {
        // Nothing was changed yet, so the view keeps its state.
        qWarning() << "No valid OpenGL context!";
        return;
    }
    if (switching_) {
        return;
    }
    switching_ = true;
    if (fullScreen_) {
        leaveFullScreen();
    } else {
        enterFullScreen();
    }
    update();
    resumeAfterSwitch();
    if (annotationSource_) {
        annotationSource_->setScreenRect(width(), height());
    }
    update();
    qDebug() << "toggleShowFullScreen completed";
}

void YUVOpenGLWidget::enterFullScreen()
{
    savedParent_ = parentWidget();
    savedParentLayout_ = savedParent_ ? savedParent_->layout() : nullptr;
    savedParentGeometry_ = savedParent_ ? savedParent_->geometry() : QRect();
    savedGeometry_ = geometry();
    savedLayoutIndex_ = savedParentLayout_ ? savedParentLayout_->indexOf(this) : -1;
    if (savedParentLayout_) {
        savedParentLayout_->removeWidget(this);
    }
    auto* host = new QWidget;
    host->setWindowFlag(Qt::Window, true);
    host->setWindowFlags(Qt::FramelessWindowHint);
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, kFullScreenMarginPx, 0, kFullScreenMarginPx);
    hostLayout->addWidget(this);
    // Without a window manager, full screen alone does not size the window.
    if (QScreen* target = screen()) {
        host->setGeometry(target->geometry());
    }
    fullScreenHost_ = host;
    host->showFullScreen();
    QTimer::singleShot(kSwitchSettleMs, this, [this] {
        const QSize size = fullScreenHost_
            ? QSize(fullScreenHost_->width(), fullScreenHost_->height() - 2 * kFullScreenMarginPx)
            : this->size();
        settleAfterSwitch(size, true);
    });
}

void YUVOpenGLWidget::leaveFullScreen()
{
    QPointer<QWidget> host = fullScreenHost_;
    fullScreenHost_ = nullptr;
    if (host) {
        host->layout()->removeWidget(this);
        host->hide();
    }
    // Out of the host before it goes, so the view does not go with it.
    setParent(savedParent_);
    if (savedParent_) {
        savedParent_->setFixedSize(savedParentGeometry_.size());
        savedParent_->move(savedParentGeometry_.topLeft());
        auto* box = qobject_cast<QBoxLayout*>(savedParentLayout_.data());
        if (box != nullptr && savedLayoutIndex_ >= 0) {
            box->insertWidget(std::min(savedLayoutIndex_, box->count()), this);
        } else if (savedParentLayout_) {
            savedParentLayout_->addWidget(this);
        }
    }
    show();
    if (host) {
        host->deleteLater();
    }
    QTimer::singleShot(kSwitchSettleMs, this, [this] {
        settleAfterSwitch(savedGeometry_.size(), false);
        move(savedGeometry_.topLeft());
    });
}

void YUVOpenGLWidget::settleAfterSwitch(const QSize& size, bool nowFullScreen)
{
    setFixedSize(size);
    fullScreen_ = nowFullScreen;
    if (fullScreenButton_ != nullptr) {
        fullScreenButton_->setVisible(!nowFullScreen);
        exitFullScreenButton_->setVisible(nowFullScreen);
    }
    updateViewBar();
    switching_ = false;
    // Qt gives a reparented view a new context and initialises it; one that kept its context is left alone.
    if (hasOwnContext() && program_ == nullptr) {
        makeCurrent();
        initializeGL();
        resizeGL(size.width(), size.height());
        doneCurrent();
    }
    if (annotationSource_) {
        annotationSource_->setScreenRect(width(), height());
    }
    update();
}

void YUVOpenGLWidget::ShowMaxSize(int w, int h)
{
    if (!hasOwnContext()) {
        qWarning() << "No valid OpenGL context!";
        return;
    }
    makeCurrent();
    cleanupOpenGLResources();
    initializeGL();
    setFixedSize(w, h);
    resizeGL(w, h);
    doneCurrent();
    resumeAfterSwitch();
    if (annotationSource_) {
        annotationSource_->setScreenRect(width(), height() - 2 * kFullScreenMarginPx);
    }
    update();
    qDebug() << "toggleShowFullScreen completed";
}

void YUVOpenGLWidget::setShowMaxSize(bool maxSize)
{
    maxSize_ = maxSize;
    strokePoints_.clear();
}

void YUVOpenGLWidget::setFullScreenSize()
{
    setFixedSize(fullScreenSize_);
}

void YUVOpenGLWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (fullScreen_) {
            toggleShowFullScreen();
        }
        return;
    }
    QOpenGLWidget::keyPressEvent(event);
}

// ---- Pointer input ---------------------------------------------------------------------------------------

bool YUVOpenGLWidget::convertPoints(float& x, float& y)
{
    if (videoW_ <= 0 || videoH_ <= 0 || width() <= 0 || height() <= 0) {
        return false;
    }
    const float scale = std::min(float(width()) / float(videoW_), float(height()) / float(videoH_));
    const float dispW = float(videoW_) * scale;
    const float dispH = float(videoH_) * scale;
    const float offX = (float(width()) - dispW) / 2.0f;
    const float offY = (float(height()) - dispH) / 2.0f;
    x = float(int(x - offX)) * (float(kReceiverWidth) / dispW);
    y = float(int(y - offY)) * (float(kReceiverHeight) / dispH);
    std::printf("width:::%d::::%d::::height:%d::%d\n", width(), videoW_, height(), videoH_);
    return true;
}

void YUVOpenGLWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    float x = float(event->pos().x());
    float y = float(event->pos().y());
    if (annotationMode_ && annotationSource_) {
        annotationSource_->setFrameSize(videoW_, videoH_);
        // Before the first frame the picture's place is unknown: nothing is drawn or sent.
        if (!convertPoints(x, y)) {
            return;
        }
        strokeHidden_ = false;
        buttonPressed_ = true;
        strokePoints_.clear();
        strokeTimer_->stop();
        strokeColor_ = QColor(QString::fromStdString(colorName_));
        strokePoints_.append(event->pos());
        strokePoints_.append(event->pos());
        lastMapped_ = QPointF(x, y);
        annotationSource_->onMousePress(mouseEventPoint(x, y, colorName_, kAnnotationType));
    } else if (remoteControlMode_ && remoteControlSource_) {
        if (!convertPoints(x, y)) {
            return;
        }
        touchDown_ = true;
        lastMapped_ = QPointF(x, y);
        remoteControlSource_->onTouchDown(RemoteMouseEvent(kTouchId, x, y));
        qDebug() << "down"
                 << "x-------------" << x << "y----------" << y;
    }
}

void YUVOpenGLWidget::mouseMoveEvent(QMouseEvent* event)
{
    float x = float(event->pos().x());
    float y = float(event->pos().y());
    if (buttonPressed_ && annotationMode_ && annotationSource_) {
        strokePoints_.append(event->pos());
        update();
        annotationSource_->setFrameSize(videoW_, videoH_);
        if (convertPoints(x, y)) {
            lastMapped_ = QPointF(x, y);
            annotationSource_->onMouseMove(mouseEventPoint(x, y, colorName_, kAnnotationType));
        }
    } else if (remoteControlMode_ && touchDown_ && remoteControlSource_) {
        // Moves count only between a press that was sent and its release.
        if (convertPoints(x, y)) {
            lastMapped_ = QPointF(x, y);
            remoteControlSource_->onTouchMove(RemoteMouseEvent(kTouchId, x, y));
            qDebug() << "move"
                     << "x-------------" << x << "y----------" << y;
        }
    }
}

void YUVOpenGLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    float x = float(event->pos().x());
    float y = float(event->pos().y());
    if (buttonPressed_ && annotationMode_ && annotationSource_) {
        strokePoints_.append(event->pos());
        buttonPressed_ = false;
        update();
        strokeTimer_->start(kStrokeHideMs);
        annotationSource_->setFrameSize(videoW_, videoH_);
        // A stroke that was opened is always closed, at its last known point if the picture went away.
        if (!convertPoints(x, y)) {
            x = float(lastMapped_.x());
            y = float(lastMapped_.y());
        }
        annotationSource_->onMouseRelease(mouseEventPoint(x, y, colorName_, kAnnotationType));
    } else if (remoteControlMode_ && touchDown_ && remoteControlSource_) {
        touchDown_ = false;
        if (!convertPoints(x, y)) {
            x = float(lastMapped_.x());
            y = float(lastMapped_.y());
        }
        remoteControlSource_->onTouchUp(RemoteMouseEvent(kTouchId, x, y));
        qDebug() << "up"
                 << "x-------------" << x << "y----------" << y;
    }
}

bool YUVOpenGLWidget::isStrokeTimerActive() const
{
    return strokeTimer_->isActive();
}

void YUVOpenGLWidget::hideStroke()
{
    strokeHidden_ = true;
    strokePoints_.clear();
    update();
}

void YUVOpenGLWidget::slot_Annotation(std::string)
{
    if (!annotationMode_) {
        annotationMode_ = true;
        remoteControlMode_ = false;
    }
}

void YUVOpenGLWidget::slot_RemoteControl(std::string id)
{
    remoteControlMode_ = true;
    annotationMode_ = false;
    if (remoteControlSource_) {
        remoteControlSource_->setDeviceId(id);
        remoteControlSource_->setScreenRect(kMirrorViewWidth, kMirrorViewHeight);
        remoteControlSource_->setFrameSize(videoW_, videoH_);
        remoteControlSource_->startRemoteControl();
    }
    QMetaObject::invokeMethod(this, &YUVOpenGLWidget::hideStroke, Qt::QueuedConnection);
}

void YUVOpenGLWidget::slot_ChangeColor(std::string color)
{
    colorName_ = std::move(color);
}

void YUVOpenGLWidget::slot_ClearAnnotation()
{
    strokePoints_.clear();
    update();
    if (annotationSource_) {
        annotationSource_->clearAll();
    }
}

void YUVOpenGLWidget::slot_Undo()
{
    if (annotationSource_) {
        annotationSource_->undo();
    }
    strokePoints_.clear();
    update();
}

void YUVOpenGLWidget::slot_hideAnnotation()
{
    update();
    if (annotationSource_) {
        annotationSource_->clearAll();
    }
}

// ---- Utilities -------------------------------------------------------------------------------------------

QColor YUVOpenGLWidget::stringToColor(QString text)
{
    const QStringList parts = text.split(',');
    if (parts.size() == 3) {
        bool okR = false;
        bool okG = false;
        bool okB = false;
        const int r = parts[0].trimmed().toInt(&okR);
        const int g = parts[1].trimmed().toInt(&okG);
        const int b = parts[2].trimmed().toInt(&okB);
        if (okR && okG && okB) {
            return QColor(r, g, b, 255);
        }
    }
    return QColor(text);
}

QString YUVOpenGLWidget::generateFileName()
{
    const QString folder = ScreenshotFolder::path();
    if (folder.isEmpty()) {
        return {};
    }
    // A second screenshot within the same second gets a " (n)" suffix instead of replacing the first.
    return ScreenshotFolder::uniquePath(folder, QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss") + ".png");
}

QPoint YUVOpenGLWidget::convertByCenter(QPoint p)
{
    if (newWidth_ <= 0 || newHeight_ <= 0) {
        return p;
    }
    const double w = width();
    const double h = height();
    return QPoint(int((p.x() - w / 2) * w / newWidth_ + w / 2), int((p.y() - h / 2) * h / newHeight_ + h / 2));
}

void YUVOpenGLWidget::convertYUVToRGB(int w, int h, uint8_t* out)
{
    const auto layout = I420Layout::fromSize(w, h);
    if (!layout || out == nullptr || yData_.isEmpty() || uData_.isEmpty() || vData_.isEmpty()) {
        return;
    }
    if (size_t(yData_.size()) < layout->lumaBytes() || size_t(uData_.size()) < layout->chromaBytes()
        || size_t(vData_.size()) < layout->chromaBytes()) {
        return;
    }
    const auto* yp = reinterpret_cast<const uint8_t*>(yData_.constData());
    const auto* up = reinterpret_cast<const uint8_t*>(uData_.constData());
    const auto* vp = reinterpret_cast<const uint8_t*>(vData_.constData());
    const auto clamp = [](double value) { return uint8_t(std::clamp(int(value), 0, 255)); };
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const double Y = yp[size_t(r) * w + c];
            const size_t chroma = size_t(r / 2) * layout->chromaWidth() + size_t(c / 2);
            const double U = up[chroma] - 128.0;
            const double V = vp[chroma] - 128.0;
            uint8_t* pixel = out + (size_t(r) * w + c) * 3;
            pixel[0] = clamp(Y + 1.402 * V);
            pixel[1] = clamp(Y - 0.344136 * U - 0.714136 * V);
            pixel[2] = clamp(Y + 1.772 * U);
        }
    }
}
