#pragma once

#include "cast/imageplayer/ImageInfo.h"
#include "collab/image_share/FittedPictureCache.h"
#include "collab/image_share/q_image.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPoint>
#include <memory>
#include <string>

class DraggableLabel;
class ImageListener;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QPushButton;

// The full-screen browser of a shared image set, following the receiver that shows the same set: its choice,
// zoom, offset and turn, cropped versions, comparisons and the end of the share. The user steps through the
// set, picks from the album strip or closes the share; each choice is told to the receiver.
class imageBrowsingWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kEdgeMargin = 20;
    // The receiver's zoom never makes the zoomed picture larger than this many views a side.
    static constexpr int kMaxOverlayViews = 4;

    explicit imageBrowsingWindow(QWidget* parent = nullptr);
    ~imageBrowsingWindow() override;

    std::shared_ptr<ImageListener> listener() const { return listener_; }
    const std::string& deviceId() const { return deviceId_; }
    const QList<q_image>& images() const { return images_; }
    int currentIndex() const { return currentIndex_; }
    int rotation() const { return rotation_; }
    float scale() const { return scale_; }
    QPoint offset() const { return offset_; }
    QMovie* movie() const { return movie_; }

public slots:
    void addImages(std::string deviceId, QList<q_image> list);
    void slot_OnPreviewImage(QString id);
    void slot_OnUpdateImage(std::string deviceId, ImageInfo::Operation operation);
    void slot_OnUpdateImageUrl(std::string deviceId, q_image image);
    void slot_OnStartCompare(std::string deviceId, QList<q_image> imageList);
    void slot_OnEndCompare();
    // Ends the share here: closes the browser and drops what the share still had coming.
    void closeAllWidget();
    // Places and shows the view bar while the browser shows an open share.
    void updateViewBar();
    // The user ended the comparison: back while the share is open.
    void returnFromCompare();

signals:
    void signOnCompareStream();
    void signOnEndCompareImage();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initImageBrowsingWindow();
    QPushButton* makeButton(QWidget* parent, const char* name, const QString& icon, int side);
    void previousImage();
    void nextImage();
    void changeCurrentImage(QListWidgetItem* item);
    void moved();
    void updateCurrentImageIndex();
    void clearView();
    void reset();
    void updateImage();
    void updateImageAlbumView();
    void showImageAlbumView(bool show);
    void toggleImageAlbumView();
    void closeShare();
    void closeBrowser();
    void slot_OnStartHome();
    void placeViewBar();
    void dropMovie();

    std::shared_ptr<ImageListener> listener_;
    std::string deviceId_;
    QList<q_image> images_;
    int currentIndex_ = 0;
    QPixmap currentPicture_;
    QPixmap sourcePicture_;
    float scale_ = 1.0f;
    QPoint offset_;
    int rotation_ = 0;
    // A receiver's comparison hides the browser until its end.
    bool comparing_ = false;
    // From a set's arrival to the share's end; the view bar shows only then, over the visible browser.
    bool shareOpen_ = false;
    QMovie* movie_ = nullptr;
    FittedPictureCache fitted_;

    DraggableLabel* view_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QWidget* viewBar_ = nullptr;
    QPushButton* smallPrevious_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* smallNext_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QWidget* albumBar_ = nullptr;
    QListWidget* albumList_ = nullptr;
    QPushButton* albumToggle_ = nullptr;
};
