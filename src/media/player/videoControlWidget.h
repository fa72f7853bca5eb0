#pragma once

#include "ui_videoControlWidget.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class MediaPlayerStatusAdaptor;

// The small window that follows a receiver's playback of a shared video and sends the user's play, pause,
// seek and close back through the status adaptor.
class videoControlWidget : public QWidget, private Ui::videoControlWidget
{
    Q_OBJECT
public:
    static constexpr int kStateClosed = 3;

    explicit videoControlWidget(QWidget* parent = nullptr);
    ~videoControlWidget() override;

    void setFileName(std::string id, QString filePath);
    // Connects an adaptor once; handing over the same adaptor again keeps the existing connections.
    void addAdaptor(MediaPlayerStatusAdaptor* adaptor);

    void play();
    void pause();
    void stop(std::string id);
    void seek(qlonglong position);
    void updateDuration(qlonglong duration);
    void updatePosition();
    void pauseOrPlay();
    void updateTimeLabel(qlonglong ms);
    void updateDurationLabel(qlonglong ms);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // For the main window and tests.
    bool isPlaying() const { return playing_; }
    QLabel* nameLabel() const { return fileNameLabel; }
    QLabel* elapsedLabel() const { return label_3; }
    QLabel* totalLabel() const { return label_4; }
    QSlider* positionSlider() const { return horizontalSlider; }
    QPushButton* playPauseButton() const { return pausePlayButton; }

    static QString timeText(qlonglong seconds);

signals:
    void onPositionUpdated(qlonglong position);
    void onStateUpdated(int state);
    void onPlayNext();
    void onPlayPrevious();
    void onChangePlayIndex(std::string id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPlaying(bool playing);
    void followSeek(bool follow);
    void dropAdaptorConnections();

    bool playing_ = false;
    QPointer<MediaPlayerStatusAdaptor> adaptor_;
    QString fileName_;
    std::string fileId_;
    std::vector<QMetaObject::Connection> adaptorConnections_;
    QMetaObject::Connection seekConnection_;
};
