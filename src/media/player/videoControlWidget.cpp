/*
 * Follows a receiver's playback of one shared video and turns the user's clicks and slider drags
 * into state and position signals. addAdaptor connects the adaptor's reports to play, pause, stop,
 * updateDuration and onChangePlayIndex, and connects this widget's onStateUpdated and
 * onPositionUpdated to the adaptor's changeState and changePosition. Seek reports travel on their
 * own connection, seekConnection_, which is cut while the slider handle is held and restored when
 * it is released. playing_ holds the play state, and showPlaying keeps it, the picture and the
 * button icon in step. The window first appears when a duration arrives.
 */
#include "media/player/videoControlWidget.h"

#include "media/MediaResources.h"
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "services/elidedText.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPixmap>
#include <algorithm>
#include <limits>

namespace {
constexpr int kButtonPx = 96;
// These values are sent through onStateUpdated and equal the adaptor's kStatePlay and kStatePause;
// kStateClosed (3) equals its kStateStop.
constexpr int kStatePlay = 1;
constexpr int kStatePause = 2;
constexpr const char* kPlayingPicture = ":/res/illustrator_present_sharing.png";
constexpr const char* kPausedPicture = ":/res/illustrator_present_pause.png";
constexpr const char* kPauseIcon = ":/res/button_pause_normal.png";
constexpr const char* kPlayIcon = ":/res/button_play_normal.png";

void setButtonIcon(QPushButton* button, const char* resource)
{
    // The icon size comes from the scaled picture, so a non-square image keeps its shape: 200x100
    // becomes 96x48.
    const QPixmap picture
        = QPixmap(resource).scaled(kButtonPx, kButtonPx, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
}

// QSlider counts in int; positions beyond that are pinned rather than wrapped.
int sliderValue(qlonglong ms)
{
    // For example, 3,000,000,000 ms becomes 2,147,483,647 and -5 becomes 0.
    return int(std::clamp<qlonglong>(ms, 0, std::numeric_limits<int>::max()));
}

// Whole seconds, halves rounded up; a negative time shows as zero.
qlonglong roundedSeconds(qlonglong ms)
{
    // 1499 ms gives 1 and 1500 ms gives 2.
    return ms <= 0 ? 0 : (ms + 500) / 1000;
}
} // namespace

videoControlWidget::videoControlWidget(QWidget* parent)
    : QWidget(parent)
{
    // Loaded before any ":/res" picture below is read.
    MediaResources::ensureLoaded();
    setupUi(this);
    resize(530, 600);
    setFixedSize(530, 600);
    // The size is fixed at 530x600, and with the minimize and maximize buttons removed the window
    // cannot be resized.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setButtonIcon(backwardButton, ":/res/button_Backward_normal.png");
    setButtonIcon(pausePlayButton, kPauseIcon);
    setButtonIcon(forwardButton, ":/res/button_forward_normal.png");
    // The filter puts the full name in the tooltip only while the pointer is over the label.
    fileNameLabel->installEventFilter(this);
    fileNameLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    fileNameLabel->setToolTip(QString());
    label_3->setText("00:00");

    connect(backwardButton, &QPushButton::clicked, this, &videoControlWidget::onPlayPrevious);
    connect(forwardButton, &QPushButton::clicked, this, &videoControlWidget::onPlayNext);
    // While the handle is held the receiver's position reports must not move it.
    connect(horizontalSlider, &QSlider::sliderPressed, this, [this] { followSeek(false); });
    // Releasing the handle sends the new position and then follows seek reports again.
    connect(horizontalSlider, &QSlider::sliderReleased, this, &videoControlWidget::updatePosition);
    connect(pausePlayButton, &QPushButton::clicked, this, &videoControlWidget::pauseOrPlay);
}

videoControlWidget::~videoControlWidget()
{
    // Cuts every link to the adaptor, which may outlive this window.
    dropAdaptorConnections();
}

void videoControlWidget::setFileName(std::string id, QString filePath)
{
    fileId_ = std::move(id);
    // Only the last path component is kept. The label shows it elided, and the tooltip carries it
    // whole.
    fileName_ = QFileInfo(filePath).fileName();
    fileNameLabel->setText(elidedText(fileName_, fileNameLabel));
    fileNameLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileNameLabel->setWordWrap(false);
    fileNameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void videoControlWidget::dropAdaptorConnections()
{
    for (const auto& connection : adaptorConnections_) {
        disconnect(connection);
    }
    adaptorConnections_.clear();
    disconnect(seekConnection_);
    seekConnection_ = {};
}

void videoControlWidget::addAdaptor(MediaPlayerStatusAdaptor* adaptor)
{
    // Each share hands the same adaptor over again; connecting it anew would repeat every report and action.
    if (adaptor == adaptor_ && !adaptorConnections_.empty()) {
        return;
    }
    // A different adaptor, or nullptr, first cuts every link to the previous one, including the
    // seek link.
    dropAdaptorConnections();
    adaptor_ = adaptor;
    // With nullptr the window stays unconnected until a real adaptor is handed over.
    if (adaptor == nullptr) {
        return;
    }
    adaptorConnections_ = {
        connect(adaptor, &MediaPlayerStatusAdaptor::emit_onPlay, this, &videoControlWidget::play),
        connect(adaptor, &MediaPlayerStatusAdaptor::emit_onPause, this, &videoControlWidget::pause),
        connect(adaptor, &MediaPlayerStatusAdaptor::emit_onStop, this, &videoControlWidget::stop),
        connect(adaptor, &MediaPlayerStatusAdaptor::emit_onUpdateDuration, this, &videoControlWidget::updateDuration),
        connect(adaptor, &MediaPlayerStatusAdaptor::emit_onPreviewFile, this, &videoControlWidget::onChangePlayIndex),
        connect(this, &videoControlWidget::onStateUpdated, adaptor, &MediaPlayerStatusAdaptor::changeState),
        connect(this, &videoControlWidget::onPositionUpdated, adaptor, &MediaPlayerStatusAdaptor::changePosition),
    };
    // Seek reports are followed straight away.
    followSeek(true);
}

void videoControlWidget::followSeek(bool follow)
{
    // Disconnecting first keeps at most one seek link, so two calls with true do not deliver each
    // seek twice.
    disconnect(seekConnection_);
    seekConnection_ = {};
    if (follow && adaptor_) {
        seekConnection_ = connect(adaptor_, &MediaPlayerStatusAdaptor::emit_onSeek, this, &videoControlWidget::seek);
    }
}

void videoControlWidget::showPlaying(bool playing)
{
    playing_ = playing;
    label->setPixmap(QPixmap(playing ? kPlayingPicture : kPausedPicture));
    setButtonIcon(pausePlayButton, playing ? kPauseIcon : kPlayIcon);
}

void videoControlWidget::play()
{
    showPlaying(true);
}

void videoControlWidget::pause()
{
    showPlaying(false);
}

void videoControlWidget::stop(std::string id)
{
    // A stop for another file is ignored; only the id given to setFileName closes this window.
    if (id != fileId_) {
        return;
    }
    showPlaying(false);
    hide();
    // close() runs closeEvent, which sends kStateClosed back through the adaptor.
    close();
}

void videoControlWidget::seek(qlonglong position)
{
    horizontalSlider->setValue(sliderValue(position));
    updateTimeLabel(position);
}

void videoControlWidget::updateDuration(qlonglong duration)
{
    // The range and the end label come from the same duration: 90,500 ms gives a range of 0..90500
    // and "01:31".
    horizontalSlider->setRange(0, sliderValue(duration));
    label_4->setText(timeText(roundedSeconds(duration)));
    // The first duration report is what shows the window.
    show();
}

void videoControlWidget::updatePosition()
{
    // The value is read from the slider, so it is already within int range.
    const qlonglong position = horizontalSlider->value();
    updateTimeLabel(position);
    emit onPositionUpdated(position);
    followSeek(true);
}

void videoControlWidget::pauseOrPlay()
{
    // The button acts on the state it shows: while playing it pauses and sends 2, otherwise it
    // plays and sends 1.
    if (playing_) {
        showPlaying(false);
        emit onStateUpdated(kStatePause);
    } else {
        showPlaying(true);
        emit onStateUpdated(kStatePlay);
    }
}

void videoControlWidget::updateTimeLabel(qlonglong ms)
{
    label_3->setText(timeText(roundedSeconds(ms)));
}

void videoControlWidget::updateDurationLabel(qlonglong ms)
{
    // This drops the fraction instead of rounding: 90,999 ms shows "01:30".
    label_4->setText(timeText(ms <= 0 ? 0 : ms / 1000));
}

QString videoControlWidget::timeText(qlonglong seconds)
{
    // Minutes are not carried into hours: 3725 seconds gives "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}

bool videoControlWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Events for other watched objects pass through to QWidget unchanged.
    if (watched == fileNameLabel) {
        if (event->type() == QEvent::Enter) {
            fileNameLabel->setToolTip(fileName_);
        } else if (event->type() == QEvent::Leave) {
            fileNameLabel->setToolTip(QString());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void videoControlWidget::closeEvent(QCloseEvent* event)
{
    // Any close, by the user or by stop, sends kStateClosed before the window is accepted as
    // closed.
    emit onStateUpdated(kStateClosed);
    event->accept();
    QWidget::closeEvent(event);
}
