// Longer than our usual file: one class serves both builds of the view (view page, mirror control) behind the
// interface its windows use. Drawing, the picture rectangle, the full-screen switch and pointer input live in
// classes beside it; what is left here (bar, overlays, playing and sizing) shares the widget's own state.
#include "media/render/YUVOpenGLWidget.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "cast/mediasink/MediaSinkManager_PC.h"
#include "cast/mediasink/MediaSink_PC.h"
#include "collab/senders/annotation/AnnotationSource.h"
#include "media/MediaResources.h"
#include "media/player/ScreenshotFolder.h"
#include "media/render/I420Layout.h"
#include "media/render/PictureRect.h"
#include "media/render/videoStreamListener.h"
#include "media/sound/audioStreamListener.h"

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Bar buttons are square icons of this many logical pixels, and the bar keeps this spacing between
// each button added to it.
constexpr int kBarButtonPx = 16;
constexpr int kBarSpacingPx = 20;
constexpr int kPlayButtonPx = 80;
// The bar's left edge sits kBarRightPx left of the widget's right edge and kBarBottomPx above its
// bottom; with the voice button hidden it moves right by kHiddenVoiceShiftPx, e.g. x = 700 in an
// 800-wide view, or 730.
constexpr int kBarRightPx = 100;
constexpr int kBarBottomPx = 10;
constexpr int kHiddenVoiceShiftPx = 30;
// Set on the whole widget whenever an overlay layout is installed, so the overlay labels keep a
// transparent background over the picture.
constexpr const char* kOverlayStyle = "QLabel {background-color: transparent;}";

} // namespace

// View-page build: the pointer input gets no senders, so its annotation and remote-control sources
// stay null, and only this constructor builds the bar and play button. The pointer's map calls
// convertPoints, so it always maps against the widget's current video size.
YUVOpenGLWidget::YUVOpenGLWidget(QWidget* parent)
    : QOpenGLWidget(parent)
    , fullScreenSwitch_(this)
    , pointer_(false, [this](float& x, float& y) { return convertPoints(x, y); })
{
    buildCommon();
    buildViewPage();
}

// Mirror-control build: the pointer gets its senders, and buildViewPage is never called, so the
// bar, bar buttons and play button are not created; the null and mirrorControl_ checks elsewhere
// cover this build.
YUVOpenGLWidget::YUVOpenGLWidget(bool mirrorControl, QWidget* parent)
    : QOpenGLWidget(parent)
    , mirrorControl_(mirrorControl)
    , fullScreenSwitch_(this)
    , pointer_(true, [this](float& x, float& y) { return convertPoints(x, y); })
{
    buildCommon();
}

YUVOpenGLWidget::~YUVOpenGLWidget()
{
    // A view that was never initialised has no context and so no GL resources to free.
    if (context() != nullptr) {
        // The context outlives this part of the object; its farewell must not call back into it.
        disconnect(context(), nullptr, this, nullptr);
        // The renderer's objects belong to this context, so it must be current while they are
        // released.
        makeCurrent();
        cleanupOpenGLResources();
        doneCurrent();
    }
    pointer_.stopSenders();
    // The stream may outlive the view; its consumers must not.
    detachSink();
}

// Runs for both builds: the listeners exist from the start, so a sink can be attached before the
// view is shown.
void YUVOpenGLWidget::buildCommon()
{
    MediaResources::ensureLoaded();
    audioListener_ = std::make_shared<audioStreamListener>();
    videoListener_ = std::make_shared<videoStreamListener>(this);
    // Queued, so slotShowYuv always runs later from this widget's event loop and never inside the
    // listener's own emit.
    connect(videoListener_.get(), &videoStreamListener::updateVideo, this, &YUVOpenGLWidget::slotShowYuv,
        Qt::QueuedConnection);
    // paintGL draws the stroke, so any stroke change only needs a repaint.
    connect(&pointer_, &MirrorPointerInput::changed, this, [this] { update(); });
}

// Each button is appended after the leading stretch, so the buttons pack against the bar's right
// end in the order they are made; the text is cleared so only the icon shows.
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
    // The bar and play button are placed by hand, not by a layout: the widget's single layout slot
    // is used by the overlays, whose presence the code tests through layout().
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
    // Of each pair only one button shows at a time; the click handlers and settleAfterSwitch swap
    // them.
    exitFullScreenButton_->hide();
    soundOffButton_->hide();

    playButton_ = new QPushButton(this);
    playButton_->setFixedSize(kPlayButtonPx, kPlayButtonPx);
    playButton_->setIcon(QIcon(":/res/ic_play.png"));
    playButton_->setIconSize(QSize(kPlayButtonPx, kPlayButtonPx));
    playButton_->setStyleSheet("background-color: transparent;;border-radius: 80px;border: none;");
    playButton_->hide();
    moveStartPlayBtn();
    // Hidden until startPlaying shows it, but placed now so it is already in position then.
    viewBar_->hide();
    updateViewBar();

    connect(fullScreenButton_, &QPushButton::clicked, this, &YUVOpenGLWidget::toggleShowFullScreen);
    connect(exitFullScreenButton_, &QPushButton::clicked, this, &YUVOpenGLWidget::toggleShowFullScreen);
    // The sound buttons only swap visibility here; nothing else in this file reacts to them.
    connect(soundOnButton_, &QPushButton::clicked, this, [this] {
        soundOnButton_->hide();
        soundOffButton_->show();
    });
    connect(soundOffButton_, &QPushButton::clicked, this, [this] {
        soundOffButton_->hide();
        soundOnButton_->show();
    });
    // Full screen is left first so the view is back in its normal place; stopPlaying then detaches
    // and closes the sink, and the play button is offered again.
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        if (fullScreen_) {
            toggleShowFullScreen();
        }
        stopPlaying();
        playButton_->show();
        viewBar_->hide();
        update();
    });
    // If no local-cast manager exists, playing still starts without the request; peerDeviceId_
    // comes from setDeviceId.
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
    // Also called by hand from settleAfterSwitch and ShowMaxSize with the context current; the
    // cleanup below stops a repeated call from leaking the previous renderer objects.
    initializeOpenGLFunctions();
    // Anything left from an earlier context is dropped before this one gets its own resources.
    cleanupOpenGLResources();
    // UniqueConnection, because initializeGL can run more than once for the same context.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &YUVOpenGLWidget::onContextAboutToBeDestroyed,
        Qt::UniqueConnection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The flag is rebuilt on each initializeGL; the cannot-preview call is queued because it
    // creates widgets and stops playing, which is kept out of the GL callback.
    shaderFailed_ = !renderer_.init();
    if (shaderFailed_) {
        // Nothing can be drawn in this context: the view says so instead of staying black.
        QMetaObject::invokeMethod(this, &YUVOpenGLWidget::showCannotPreview, Qt::QueuedConnection);
    }
}

// Qt calls this while the context can still be made current, e.g. when the view is reparented;
// settleAfterSwitch then checks renderer_.isCreated() to decide whether to rebuild.
void YUVOpenGLWidget::onContextAboutToBeDestroyed()
{
    makeCurrent();
    cleanupOpenGLResources();
    doneCurrent();
}

void YUVOpenGLWidget::cleanupOpenGLResources()
{
    renderer_.release();
}

// w and h are logical pixels but the viewport is in device pixels: 800 x 450 at ratio 1.5 gives
// 1200 x 675. drawVideo narrows the drawing to the picture rectangle.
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
    // Clearing to black is what makes the bars around the aspect-fit picture black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // After a failed shader build the cannot-preview state stays up.
    if (playing_ && !shaderFailed_) {
        // Until the first frame sets the video size only the black clear shows.
        if (videoW_ > 0 && videoH_ > 0 && renderer_.isCreated()) {
            drawVideo();
        }
        // Called on every playing paint; it returns at once when no layout is installed.
        removeCannotPreview();
    }
    // Drawn last so the stroke lies over picture and bars, whether or not playing.
    pointer_.paintStroke(this);
}

void YUVOpenGLWidget::drawVideo()
{
    // The screen under the widget can change; its current ratio decides the device pixels.
    pixelRatio_ = devicePixelRatioF();
    // E.g. a 1920 x 1080 picture in an 800 x 600 view: scale = min(0.4167, 0.5556), so the logical
    // rectangle is 800 x 450 at y = 75, and the device rectangle is about that times the ratio,
    // truncated.
    shownRect_ = PictureRect::fit(QSize(videoW_, videoH_), size(), pixelRatio_);
    // The first frame and each change of picture or place: a record per frame would flood the log.
    if (QSize(videoW_, videoH_) != loggedVideoSize_ || shownRect_.device != loggedDeviceRect_) {
        loggedVideoSize_ = QSize(videoW_, videoH_);
        loggedDeviceRect_ = shownRect_.device;
        qDebug() << "videoW" << videoW_ << "videoH" << videoH_ << "widgetWidth" << width() << "widgetHeight" << height()
                 << "newWidth" << shownRect_.device.width() << "newHeight" << shownRect_.device.height() << "scale"
                 << pixelRatio_;
    }
    // Only the device rectangle is drawn; the bars keep the clear colour.
    renderer_.draw(shownRect_.device);
}

void YUVOpenGLWidget::slotShowYuv()
{
    // A null frame or one without a luma plane means nothing to show; YUVFrame::resize leaves the
    // planes null when allocation fails.
    YUVFrame* frame = videoListener_->swapRendingFrame();
    if (frame == nullptr || frame->y == nullptr) {
        return;
    }
    videoW_ = frame->width;
    videoH_ = frame->height;
    // The planes are tightly packed, so the luma stride equals the width and the chroma stride is
    // half of it rounded up: width 1281 gives 641.
    const int chromaStride = (videoW_ + 1) / 2;
    const uint8_t* planes[3] = { frame->y, frame->u, frame->v };
    int linesizes[3] = { videoW_, chromaStride, chromaStride };
    setTextureI420PData(planes, linesizes, videoW_, videoH_);
}

void YUVOpenGLWidget::setTextureI420PData(const uint8_t** planes, int* linesizes, int width, int height)
{
    // Frames that arrive while stopped are dropped, and no repaint is scheduled when setPicture
    // returns false.
    if (!playing_ || !renderer_.setPicture(planes, linesizes, width, height)) {
        return;
    }
    update();
}

void YUVOpenGLWidget::clearTextureColor()
{
    renderer_.clearPicture();
    // The repaint waits kSwitchSettleMs, the same settle time the full-screen switch is given.
    QTimer::singleShot(kSwitchSettleMs, this, [this] { update(); });
}

// ---- Playing, overlays -----------------------------------------------------------------------------------

void YUVOpenGLWidget::startPlaying()
{
    playing_ = true;
    // A zero size keeps paintGL from drawing until the new stream's first frame arrives.
    videoW_ = 0;
    videoH_ = 0;
    // The new stream's first frame is logged again.
    loggedVideoSize_ = QSize();
    clearTextureColor();
    if (!mirrorControl_ && viewBar_ != nullptr) {
        viewBar_->show();
        playButton_->hide();
    }
    // Does nothing without a sink, so a sink must be added before startPlaying for the key-frame
    // request to be sent.
    requestKeyFrame();
}

void YUVOpenGLWidget::stopPlaying()
{
    playing_ = false;
    clearTextureColor();
    // The sink is closed here, so addMediaSink must be called again before another stream can be
    // received.
    removeMediaSink(mediaSink_);
}

// A null sink is ignored; a different current sink is closed first, and the listeners start only
// once attached to the new one.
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
    // Works on whatever sink mediaSink_ holds, closing it through the manager by its id; with none
    // held it does nothing.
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
    // The listeners stop before they are removed, and the move leaves mediaSink_ empty; the sink
    // is returned so a caller may close it, while the destructor only detaches.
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
        // The manager call is used by that name as it stands; a missing manager skips the request.
        manager->reuqestKeyFrame(mediaSink_->getInfo().getId());
    }
}

void YUVOpenGLWidget::resumeAfterSwitch()
{
    // Like startPlaying, but the last picture stays until the next frame replaces it.
    playing_ = true;
    // Unlike startPlaying, the video size and texture are kept, so paintGL can draw the last
    // picture straight away.
    renderer_.markForUpload();
    if (!mirrorControl_ && viewBar_ != nullptr) {
        viewBar_->show();
        playButton_->hide();
    }
    requestKeyFrame();
}

void YUVOpenGLWidget::showCannotPreview()
{
    // Only the view page shows this overlay.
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
    // Constructing the layout with this widget installs it as the widget's layout, which
    // removeCannotPreview finds through layout(); the earlier removal keeps the slot free.
    auto* overlay = new QVBoxLayout(this);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->setAlignment(Qt::AlignHCenter);
    // Expanding spacers above and below keep the icon and both labels in the vertical middle.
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

// Removes whatever layout is installed, the mask from showMask included: widgets and nested
// layouts are deleted, spacer items with their layout items, then the layout itself, and the bar
// is shown again.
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

// The label overlay is only built when no layout is installed; its spacers are 60% and 40% of the
// width, e.g. 480 and 320 for an 800-wide view.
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
    // Only the mirror-control build has an annotation source; it is set to the peer and the mirror
    // view size before mirror control starts.
    if (AnnotationSource* annotation = pointer_.annotationSource()) {
        annotation->setDeviceId(peerDeviceId_);
        annotation->setScreenRect(kMirrorViewWidth, kMirrorViewHeight);
        annotation->startMirrorControl();
        annotation->showAll();
    }
}

void YUVOpenGLWidget::updateViewBar()
{
    if (viewBar_ == nullptr) {
        return;
    }
    // adjustSize first, so the bar's height matches the buttons now visible before y is computed.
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

// Only the sound-on button is hidden; voiceHidden_ shifts the bar right by kHiddenVoiceShiftPx
// from now on.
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
    // False before the first initializeGL and while the context is invalid.
    return context() != nullptr && context()->isValid();
}

void YUVOpenGLWidget::toggleShowFullScreen()
{
    if (!hasOwnContext()) {
        // Nothing was changed yet, so the view keeps its state.
        qWarning() << "No valid OpenGL context!";
        return;
    }
    // switching_ blocks a second toggle until settleAfterSwitch clears it after the settle delay.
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
    // Playing resumes at once, while the new size arrives later through settleAfterSwitch, which
    // sets the annotation rectangle again.
    resumeAfterSwitch();
    if (AnnotationSource* annotation = pointer_.annotationSource()) {
        annotation->setScreenRect(width(), height());
    }
    update();
    qDebug() << "toggleShowFullScreen completed";
}

void YUVOpenGLWidget::enterFullScreen()
{
    // FullScreenSwitch reports the size the view should take once the switch has settled.
    fullScreenSwitch_.enter(kSwitchSettleMs, [this](QSize size) { settleAfterSwitch(size, true); });
}

void YUVOpenGLWidget::leaveFullScreen()
{
    fullScreenSwitch_.leave(kSwitchSettleMs, [this](QSize size) { settleAfterSwitch(size, false); });
}

void YUVOpenGLWidget::settleAfterSwitch(const QSize& size, bool nowFullScreen)
{
    // Fixes the settled size, flips the state and the pair of buttons; only fullScreenButton_ is
    // checked, as the view page creates both.
    setFixedSize(size);
    fullScreen_ = nowFullScreen;
    if (fullScreenButton_ != nullptr) {
        fullScreenButton_->setVisible(!nowFullScreen);
        exitFullScreenButton_->setVisible(nowFullScreen);
    }
    updateViewBar();
    switching_ = false;
    // Qt gives a reparented view a new context and initialises it; one that kept its context is left alone.
    if (hasOwnContext() && !renderer_.isCreated()) {
        makeCurrent();
        initializeGL();
        resizeGL(size.width(), size.height());
        doneCurrent();
    }
    if (AnnotationSource* annotation = pointer_.annotationSource()) {
        annotation->setScreenRect(width(), height());
    }
    update();
}

// Rebuilds the renderer in the current context whatever its state, then resizes; the annotation
// area leaves a kMarginPx band at both top and bottom.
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
    if (AnnotationSource* annotation = pointer_.annotationSource()) {
        annotation->setScreenRect(width(), height() - 2 * FullScreenSwitch::kMarginPx);
    }
    update();
    qDebug() << "toggleShowFullScreen completed";
}

void YUVOpenGLWidget::setShowMaxSize(bool maxSize)
{
    maxSize_ = maxSize;
    // The stroke is cleared without a repaint; the next paint simply draws none.
    pointer_.clearStroke();
}

void YUVOpenGLWidget::setFullScreenSize()
{
    setFixedSize(fullScreenSize_);
}

void YUVOpenGLWidget::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed even when not full screen; every other key goes to the base class.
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
    // Fitted from the current size rather than shownRect_, so mapping works before the first draw
    // once a frame has set the video size.
    const PictureRect shown = PictureRect::fit(QSize(videoW_, videoH_), size(), devicePixelRatioF());
    if (shown.isEmpty()) {
        return false;
    }
    const QRectF& picture = shown.logical;
    // The offset is truncated to a whole logical pixel, then scaled to the receiver: with a
    // logical rectangle (0, 75, 800, 450), the point (400, 300) maps to half the receiver's width
    // and height. Points on the bars map below zero or past the receiver's size.
    x = float(int(x - float(picture.x()))) * (float(kReceiverWidth) / float(picture.width()));
    y = float(int(y - float(picture.y()))) * (float(kReceiverHeight) / float(picture.height()));
    return true;
}

void YUVOpenGLWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pointer_.press(event->pos(), videoSize());
    }
}

void YUVOpenGLWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Moves are forwarded for any button; the pointer input keeps its own pressed state.
    pointer_.move(event->pos(), videoSize());
}

void YUVOpenGLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pointer_.release(event->pos(), videoSize());
    }
}

void YUVOpenGLWidget::slot_Annotation(std::string)
{
    pointer_.startAnnotation();
}

void YUVOpenGLWidget::slot_RemoteControl(std::string id)
{
    // The receiver's screen is taken as the mirror view size, and the current video size is passed
    // as the frame.
    pointer_.startRemoteControl(id, kMirrorViewWidth, kMirrorViewHeight, videoSize());
}

void YUVOpenGLWidget::slot_ChangeColor(std::string color)
{
    pointer_.setColor(std::move(color));
}

void YUVOpenGLWidget::slot_ClearAnnotation()
{
    pointer_.clearAnnotation();
}

void YUVOpenGLWidget::slot_Undo()
{
    pointer_.undo();
}

void YUVOpenGLWidget::slot_hideAnnotation()
{
    pointer_.hideAnnotation();
}

// ---- Utilities -------------------------------------------------------------------------------------------

QColor YUVOpenGLWidget::stringToColor(QString text)
{
    // "255, 0, 0" parses as three whole numbers and gives opaque red; any other text goes to
    // QColor's own parsing, which yields an invalid colour for text it cannot read.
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
    // An empty folder gives an empty name, which the caller must check.
    const QString folder = ScreenshotFolder::path();
    if (folder.isEmpty()) {
        return {};
    }
    // A second screenshot within the same second gets a " (n)" suffix instead of replacing the first.
    return ScreenshotFolder::uniquePath(folder, QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss") + ".png");
}

// Scales the point's offset from the widget centre by widget size over drawn device size: in an
// 800 x 600 widget with a 1600 x 900 device rectangle, (600, 300) becomes (500, 300). Before the
// first draw the point is returned unchanged.
QPoint YUVOpenGLWidget::convertByCenter(QPoint p)
{
    // Against the picture as it was last drawn.
    const int shownWidth = shownRect_.device.width();
    const int shownHeight = shownRect_.device.height();
    if (shownWidth <= 0 || shownHeight <= 0) {
        return p;
    }
    const double w = width();
    const double h = height();
    return QPoint(int((p.x() - w / 2) * w / shownWidth + w / 2), int((p.y() - h / 2) * h / shownHeight + h / 2));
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
    // The value is truncated toward zero before clamping: 255.7 gives 255 and -3.2 gives 0.
    const auto clamp = [](double value) { return uint8_t(std::clamp(int(value), 0, 255)); };
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const double Y = yp[size_t(r) * w + c];
            // Each 2 x 2 block of pixels shares one chroma sample, read at row r / 2 and column c
            // / 2 of the chroma plane.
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
