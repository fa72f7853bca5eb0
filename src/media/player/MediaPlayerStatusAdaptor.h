#pragma once

#include "cast/file/IFileListener.h"

#include <QObject>
#include <QString>
#include <optional>
#include <string>

class FileDownloader;
class QThread;

// The application's listener for a receiver's reports on a shared video: each report becomes a Qt signal for
// the video control window, and that window's play state and position go back through the file manager.
// Images the receiver sends (its screenshots) are downloaded on a thread of their own.
class MediaPlayerStatusAdaptor : public QObject, public IFileListener
{
    Q_OBJECT
public:
    static constexpr int kStatePlay = 1;
    static constexpr int kStatePause = 2;
    static constexpr int kStateStop = 3;
    static constexpr int kStopWaitMs = 500;

    explicit MediaPlayerStatusAdaptor(QObject* parent = nullptr);
    // Stops the download thread, waiting at most kStopWaitMs; a thread still busy then ends, and deletes itself
    // and its downloader, on its own.
    ~MediaPlayerStatusAdaptor() override;

    void setInfo(std::string file, std::string to);
    static std::string getMediaType(const std::string& extension);
    // The extension of a received file: from the URL's path when it is a URL, else after the last dot.
    static std::string extensionOf(const std::string& file);
    // A base-10 64-bit number at the start of the text (after white space); empty when there is none.
    static std::optional<qlonglong> readNumber(const std::string& text);

    void onSendFile(const std::string& file, const std::string& ofile, const std::string& deviceId) override;
    void onUpdatePlayState(std::string file, int state, std::string deviceId) override;
    void onUpdatePosition(std::string file, std::string position, std::string deviceId) override;
    void onUpdateDuration(std::string file, std::string duration, std::string deviceId) override;
    void onPreviewFile(const std::string& id, std::string deviceId) override;

    FileDownloader* downloader() const { return downloader_; }

signals:
    void emit_onPlay();
    void emit_onPause();
    void emit_onStop(std::string fileName);
    void emit_onSeek(qlonglong position);
    void emit_onUpdateDuration(qlonglong duration);
    void emit_onScreenShotResult(QString msg);
    void emit_onPreviewFile(std::string id);
    void startDownload(QString fileUrl);

public slots:
    void changeState(qlonglong state);
    void changePosition(qlonglong position);

private:
    std::string file_;
    std::string to_;
    QThread* downloadThread_ = nullptr;
    FileDownloader* downloader_ = nullptr;
};
