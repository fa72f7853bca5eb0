/*
 * Shows the receiver's shared picture set full screen and keeps it in step with the receiver. The
 * listener's signals bring a set (addImages), the receiver's chosen entry, zoom and turn, cropped
 * replacements and comparison starts and ends, while the window's buttons and album send the
 * chosen entry back through the image player. currentIndex_ is 1-based into images_;
 * updateCurrentImageIndex and reset turn it into what the view shows, fitting the picture through
 * fitted_ or playing a local GIF. Closing, by the user or by the receiver's shutdown, clears the
 * set and ends in closeBrowser.
 */
#include "collab/image_share/imageBrowsingWindow.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "collab/image_share/DraggableLabel.h"
#include "collab/image_share/FixedSizeDelegate.h"
#include "collab/image_share/ImageListener.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

static void initImageIcons()
{
    // Registers the compiled-in resources, so the ":/res/..." icons below load.
    Q_INIT_RESOURCE(ostreva_res);
}

namespace {
constexpr int kLargeButton = 44;
constexpr int kSmallButton = 32;
const QSize kViewBarSize(120, 32);
const QSize kCounterSize(48, 32);
constexpr int kAlbumHeight = 292;
constexpr int kAlbumMargin = 54;
const QSize kAlbumGrid(212, 180);
const QSize kToggleSize(80, 38);
constexpr int kViewBarAfterSetMs = 200;
constexpr int kViewBarAfterCompareMs = 500;

const char* const kPreviousIcon = ":/res/previous_image.png";
const char* const kNextIcon = ":/res/next_image.png";
const char* const kCloseIcon = ":/res/ic_close_view.png";
const char* const kExpandIcon = ":/res/ic_expand_image_bar.png";
const char* const kCollapseIcon = ":/res/ic_close_image_bar.png";

const char* const kViewBarStyle = "background:rgba(50,50,50,150);border-radius:4px;padding:4px;";
const char* const kAlbumBarStyle = "background:#51515180;border-top-left-radius:12px;border-top-right-radius:12px;";
const char* const kAlbumListStyle
    = "QListWidget::item{background:rgba(81,81,81,0.50);margin:0px;padding:0px;border:none;}"
      "QListWidget{background:transparent;border:none;outline:none;}"
      "QListWidget::item:selected{background:transparent;}";
const char* const kToggleStyle = "background-color:#434343;border:none;border-top-left-radius:12px;"
                                 "border-top-right-radius:12px;";

std::shared_ptr<ImageEditorManager> imagePlayer()
{
    return DiZazaDuviri::getInstance()->getImageEditorManager();
}

// Directions 1 to 3 turn a quarter, half and three quarters, as negative degrees; any other value,
// 0 included, means no turn.
int rotationOf(int direction)
{
    switch (direction) {
    case 1:
        return -90;
    case 2:
        return -180;
    case 3:
        return -270;
    default:
        return 0;
    }
}

// A receiver's picture is never read as a local path; only a file of this computer may play as a movie.
bool isLocalGif(const QString& url)
{
    return !url.contains(QStringLiteral("://")) && QFileInfo(url).suffix() == QStringLiteral("gif");
}
} // namespace

imageBrowsingWindow::imageBrowsingWindow(QWidget* parent)
    : QMainWindow(parent)
{
    initImageIcons();
    initImageBrowsingWindow();
}

imageBrowsingWindow::~imageBrowsingWindow()
{
    // Leaves the image player and stops the download thread before the window's widgets are
    // destroyed.
    listener_->release();
}

void imageBrowsingWindow::initImageBrowsingWindow()
{
    // Made shared before init, which hands shared_from_this to the image player.
    listener_ = std::make_shared<ImageListener>();
    listener_->init();
    connect(listener_.get(), &ImageListener::signOnGetImageList, this, &imageBrowsingWindow::addImages);
    connect(listener_.get(), &ImageListener::signOnPreviewImage, this, &imageBrowsingWindow::slot_OnPreviewImage);
    connect(listener_.get(), &ImageListener::signOnUpdateImage, this, &imageBrowsingWindow::slot_OnUpdateImage);
    connect(listener_.get(), &ImageListener::signOnUpdateImageUrl, this, &imageBrowsingWindow::slot_OnUpdateImageUrl);
    connect(listener_.get(), &ImageListener::signonStartCompare, this, &imageBrowsingWindow::slot_OnStartCompare);
    connect(listener_.get(), &ImageListener::signOnEndCompare, this, &imageBrowsingWindow::slot_OnEndCompare);
    // The listener dropped what the share had pending already, in order with the receiver's later offers.
    connect(listener_.get(), &ImageListener::signOnShutdown, this, &imageBrowsingWindow::closeBrowser);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Window and view take the primary screen's full size; resizeEvent does nothing, so this size
    // stays.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    setFixedSize(screen);
    setStyleSheet(QStringLiteral("background:black"));

    view_ = new DraggableLabel(this);
    view_->setObjectName(QStringLiteral("imageView"));
    view_->setAlignment(Qt::AlignCenter);
    view_->resize(screen);

    previousButton_ = makeButton(this, "previousImage", kPreviousIcon, kLargeButton);
    nextButton_ = makeButton(this, "nextImage", kNextIcon, kLargeButton);
    // Both large buttons are centred vertically, kEdgeMargin in from each side.
    previousButton_->move(kEdgeMargin, (height() - kLargeButton) / 2);
    nextButton_->move(width() - kLargeButton - kEdgeMargin, (height() - kLargeButton) / 2);
    previousButton_->show();
    nextButton_->show();
    connect(previousButton_, &QPushButton::clicked, this, &imageBrowsingWindow::previousImage);
    connect(nextButton_, &QPushButton::clicked, this, &imageBrowsingWindow::nextImage);

    // A top-level tool window kept above others, not a child widget, so placeViewBar moves it in
    // screen coordinates.
    viewBar_ = new QWidget(this, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    viewBar_->setObjectName(QStringLiteral("viewBar"));
    viewBar_->setStyleSheet(kViewBarStyle);
    viewBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* barLayout = new QHBoxLayout(viewBar_);
    barLayout->setContentsMargins(16, 0, 16, 0);
    smallPrevious_ = makeButton(viewBar_, "viewBarPrevious", kPreviousIcon, kSmallButton);
    counter_ = new QLabel(viewBar_);
    counter_->setObjectName(QStringLiteral("imageCounter"));
    counter_->setFixedSize(kCounterSize);
    counter_->setAlignment(Qt::AlignCenter);
    counter_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    counter_->setStyleSheet(QStringLiteral("color:rgb(255,255,255);"));
    counter_->setText(QStringLiteral("0 / 0"));
    smallNext_ = makeButton(viewBar_, "viewBarNext", kNextIcon, kSmallButton);
    closeButton_ = makeButton(viewBar_, "closeImages", kCloseIcon, kSmallButton);
    barLayout->addWidget(smallPrevious_);
    barLayout->addWidget(counter_);
    barLayout->addWidget(smallNext_);
    barLayout->addWidget(closeButton_);
    viewBar_->resize(kViewBarSize);
    // Hidden until updateViewBar finds an open share and a visible window.
    viewBar_->hide();
    connect(smallPrevious_, &QPushButton::clicked, this, &imageBrowsingWindow::previousImage);
    connect(smallNext_, &QPushButton::clicked, this, &imageBrowsingWindow::nextImage);

    albumBar_ = new QWidget(this);
    albumBar_->setObjectName(QStringLiteral("albumBar"));
    albumBar_->setStyleSheet(kAlbumBarStyle);
    // The album spans the window's bottom kAlbumHeight pixels and starts hidden; the toggle opens
    // it.
    albumBar_->setGeometry(0, height() - kAlbumHeight, width(), kAlbumHeight);
    auto* albumLayout = new QHBoxLayout(albumBar_);
    albumLayout->setContentsMargins(kAlbumMargin, 0, kAlbumMargin, 0);
    albumLayout->setSpacing(0);
    auto* inner = new QWidget(albumBar_);
    inner->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    albumLayout->addWidget(inner, 0, Qt::AlignVCenter);

    albumList_ = new QListWidget(inner);
    albumList_->setObjectName(QStringLiteral("albumList"));
    albumList_->setViewMode(QListView::IconMode);
    albumList_->setIconSize(QSize(FixedSizeDelegate::kSide, FixedSizeDelegate::kSide));
    albumList_->setGridSize(kAlbumGrid);
    // A fixed, static icon grid: items neither move nor reflow, so row r stays image r.
    albumList_->setResizeMode(QListView::Fixed);
    albumList_->setMovement(QListView::Static);
    albumList_->setSelectionMode(QAbstractItemView::SingleSelection);
    albumList_->setUniformItemSizes(true);
    albumList_->setItemDelegate(new FixedSizeDelegate(albumList_));
    albumList_->setStyleSheet(kAlbumListStyle);
    innerLayout->addWidget(albumList_);
    connect(albumList_, &QListWidget::itemClicked, this, &imageBrowsingWindow::changeCurrentImage);
    albumBar_->hide();

    albumToggle_ = new QPushButton(this);
    albumToggle_->setObjectName(QStringLiteral("albumToggle"));
    albumToggle_->setIcon(QIcon(kExpandIcon));
    albumToggle_->setIconSize(kToggleSize);
    albumToggle_->setFixedSize(kToggleSize);
    albumToggle_->setStyleSheet(kToggleStyle);
    // Centred on the bottom edge; showImageAlbumView lifts it above the album when the album
    // opens.
    albumToggle_->move((width() - kToggleSize.width()) / 2, height() - kToggleSize.height());
    albumToggle_->raise();
    albumToggle_->show();
    connect(albumToggle_, &QPushButton::clicked, this, &imageBrowsingWindow::toggleImageAlbumView);

    connect(closeButton_, &QPushButton::clicked, this, &imageBrowsingWindow::closeShare);
    viewBar_->raise();
    // The window stays hidden until the first set arrives.
    hide();
}

QPushButton* imageBrowsingWindow::makeButton(QWidget* parent, const char* name, const QString& icon, int side)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(side, side));
    button->setFixedSize(side, side);
    button->setStyleSheet(QStringLiteral("background:transparent;"));
    return button;
}

void imageBrowsingWindow::addImages(std::string deviceId, QList<q_image> list)
{
    // A new set replaces everything: turn, device, cache and position start over at the first
    // picture.
    rotation_ = 0;
    deviceId_ = std::move(deviceId);
    shareOpen_ = true;
    images_ = list;
    fitted_.clear();
    currentIndex_ = 1;
    showMaximized();
    // An empty set only clears the view; updateCurrentImageIndex returns at once for it.
    if (images_.isEmpty()) {
        clearView();
    }
    updateCurrentImageIndex();
    albumToggle_->show();
    updateImageAlbumView();
    // Each set opens with the album closed.
    showImageAlbumView(false);
    // The bar appears kViewBarAfterSetMs later, and only if the share is still open and the window
    // visible then.
    QTimer::singleShot(kViewBarAfterSetMs, this, &imageBrowsingWindow::updateViewBar);
}

void imageBrowsingWindow::previousImage()
{
    if (images_.isEmpty()) {
        return;
    }
    // No wrap-around: previous on the first picture stays on it, and next on the last likewise.
    currentIndex_ = std::max(1, currentIndex_ - 1);
    moved();
}

void imageBrowsingWindow::nextImage()
{
    if (images_.isEmpty()) {
        return;
    }
    currentIndex_ = std::min(int(images_.size()), currentIndex_ + 1);
    moved();
}

void imageBrowsingWindow::changeCurrentImage(QListWidgetItem* item)
{
    if (images_.isEmpty() || item == nullptr) {
        return;
    }
    rotation_ = 0;
    // Rows count from 0 and currentIndex_ from 1: row 0 selects picture 1.
    currentIndex_ = std::clamp(albumList_->row(item) + 1, 1, int(images_.size()));
    moved();
}

void imageBrowsingWindow::moved()
{
    if (!deviceId_.empty() && !images_.isEmpty()) {
        const auto manager = imagePlayer();
        if (manager) {
            // Tells the receiver which entry is shown before showing it here.
            manager->PreviewImage(deviceId_, images_[currentIndex_ - 1].id.toStdString());
        }
    }
    updateCurrentImageIndex();
}

void imageBrowsingWindow::slot_OnPreviewImage(QString id)
{
    // An id not in the set falls back to the first picture.
    currentIndex_ = 1;
    for (int i = 0; i < images_.size(); ++i) {
        if (images_[i].id == id) {
            currentIndex_ = i + 1;
            break;
        }
    }
    updateCurrentImageIndex();
}

void imageBrowsingWindow::updateCurrentImageIndex()
{
    if (images_.isEmpty()) {
        return;
    }
    // Example: index 12 in a set of 10 becomes 10 and the counter reads "10 / 10".
    currentIndex_ = std::clamp(currentIndex_, 1, int(images_.size()));
    counter_->setText(QStringLiteral("%1 / %2").arg(currentIndex_).arg(images_.size()));
    currentPicture_ = images_[currentIndex_ - 1].pixmap;
    if (currentPicture_.isNull()) {
        // The previous picture under the new counter would show the wrong image.
        clearView();
        return;
    }
    // Each newly shown entry starts unturned and unzoomed.
    rotation_ = 0;
    sourcePicture_ = currentPicture_;
    view_->show();
    reset();
}

void imageBrowsingWindow::clearView()
{
    dropMovie();
    view_->setPicture(QPixmap());
    view_->setImage(QPixmap());
    currentPicture_ = QPixmap();
    sourcePicture_ = QPixmap();
    scale_ = 1.0f;
    offset_ = QPoint();
}

void imageBrowsingWindow::dropMovie()
{
    if (movie_ != nullptr) {
        view_->setMovie(nullptr);
        view_->clear();
        delete movie_;
        movie_ = nullptr;
    }
}

void imageBrowsingWindow::reset()
{
    // Nothing to fit without a source or with a view of zero width or height.
    if (sourcePicture_.isNull() || view_->width() == 0 || view_->height() == 0) {
        return;
    }
    // Fitted pictures come from fitted_, so returning to an entry and turn at the same view size
    // reuses the earlier scaling.
    currentPicture_ = fitted_.fitted(sourcePicture_, rotation_, view_->size());

    const QString url = images_.isEmpty() ? QString() : images_[currentIndex_ - 1].url;
    bool playing = false;
    if (isLocalGif(url)) {
        dropMovie();
        view_->setPicture(QPixmap());
        auto* movie = new QMovie(url, QByteArray(), this);
        // A file that only starts like a GIF is valid to QMovie; its first frame tells.
        QImageReader reader(url);
        const QSize size = reader.size();
        if (movie->isValid() && !reader.read().isNull()) {
            if (!size.isEmpty()) {
                // Example: a 400x300 GIF in a 1920x1080 view takes min(4.8, 3.6) = 3.6 and plays
                // at 1440x1080.
                const double movieFactor
                    = std::min(double(view_->width()) / size.width(), double(view_->height()) / size.height());
                movie->setScaledSize(size * movieFactor);
            }
            movie_ = movie;
            view_->setMovie(movie_);
            movie_->start();
            playing = true;
        } else {
            qWarning() << "Not a playable GIF, shown still:" << url;
            // The rejected movie is deleted at once; playing stays false, so the still pixmap is
            // shown below.
            delete movie;
        }
    }
    if (!playing) {
        dropMovie();
        view_->setPicture(currentPicture_);
    }
    // Centres the fitted picture in the window: a 1920x960 picture in a 1920x1080 window starts at
    // (0, 60).
    view_->resetOffset((width() - currentPicture_.width()) / 2, (height() - currentPicture_.height()) / 2);
    offset_ = QPoint(0, 0);
    // The overlay's zoom and offset start from none for the new picture.
    scale_ = 1.0f;
    // A zoomed overlay of the previous picture or turn must not cover this one.
    view_->setImage(QPixmap());
    updateViewBar();
}

void imageBrowsingWindow::slot_OnUpdateImage(std::string, ImageInfo::Operation operation)
{
    if (images_.isEmpty()) {
        return;
    }
    // Non-finite values are refused before they reach the clamps and casts below.
    if (!std::isfinite(operation.zoom) || !std::isfinite(operation.x) || !std::isfinite(operation.y)) {
        qWarning() << "Image operation ignored, not finite:" << operation.zoom << operation.x << operation.y;
        return;
    }
    const double viewWidth = view_->width();
    const double viewHeight = view_->height();
    double zoom = operation.zoom;
    // Zoom is capped so the scaled picture is at most kMaxOverlayViews views wide and high; zoom
    // of zero or less, or a null picture, leaves it as given.
    if (!currentPicture_.isNull() && zoom > 0) {
        zoom = std::min({ zoom, kMaxOverlayViews * viewWidth / currentPicture_.width(),
            kMaxOverlayViews * viewHeight / currentPicture_.height() });
    }
    scale_ = float(zoom);
    // x and y are fractions of the fitted picture's size, clamped to kMaxOverlayViews views either
    // way and truncated toward zero: x = 0.25 on a 1600-wide picture gives 400.
    const double x = std::clamp(
        double(operation.x) * currentPicture_.width(), -kMaxOverlayViews * viewWidth, kMaxOverlayViews * viewWidth);
    const double y = std::clamp(
        double(operation.y) * currentPicture_.height(), -kMaxOverlayViews * viewHeight, kMaxOverlayViews * viewHeight);
    offset_ = QPoint(int(std::trunc(x)), int(std::trunc(y)));
    updateImage();
    // A new turn refits the picture through reset, which also puts zoom and offset back to none
    // and clears the overlay just set.
    const int rotation = rotationOf(operation.direction);
    if (rotation != rotation_) {
        rotation_ = rotation;
        reset();
    }
}

void imageBrowsingWindow::updateImage()
{
    if (currentPicture_.isNull()) {
        return;
    }
    // The view scales only what it shows, at its next paint: a burst of zooms costs one build.
    view_->setImage(currentPicture_, scale_);
    view_->setAppendOffSet(offset_.x(), offset_.y());
}

void imageBrowsingWindow::slot_OnUpdateImageUrl(std::string, q_image image)
{
    if (images_.isEmpty()) {
        return;
    }
    // A crop result shows unturned, whether or not its picture came.
    rotation_ = 0;
    // A null crop leaves the entry as it was, though the view and album below are still rebuilt.
    if (image.pixmap.isNull()) {
        qWarning() << "Cropped image" << image.id << "not had; the entry keeps its picture";
    } else {
        // No break: every entry carrying the id takes the new url and picture.
        for (int i = 0; i < images_.size(); ++i) {
            if (images_[i].id != image.id) {
                continue;
            }
            images_[i].url = image.url;
            images_[i].pixmap = image.pixmap;
            // Only the shown entry changes what is shown.
            if (i == currentIndex_ - 1) {
                sourcePicture_ = image.pixmap;
                currentPicture_ = image.pixmap;
            }
        }
    }
    scale_ = 1.0f;
    reset();
    updateImageAlbumView();
}

void imageBrowsingWindow::slot_OnStartCompare(std::string, QList<q_image>)
{
    // Marks the comparison as under way so slot_OnEndCompare acts on its end; the browser and its
    // bar hide meanwhile.
    comparing_ = true;
    hide();
    viewBar_->hide();
    emit signOnCompareStream();
}

void imageBrowsingWindow::slot_OnEndCompare()
{
    // Only the end of a comparison under way; the browser comes back only while its share is open.
    if (!comparing_) {
        qWarning() << "End of a comparison that is not under way: ignored";
        return;
    }
    comparing_ = false;
    emit signOnEndCompareImage();
    // A share that ended during the comparison leaves the browser hidden.
    if (deviceId_.empty()) {
        return;
    }
    showFullScreen();
    QTimer::singleShot(kViewBarAfterCompareMs, this, &imageBrowsingWindow::updateViewBar);
}

void imageBrowsingWindow::returnFromCompare()
{
    // Unlike slot_OnEndCompare, this needs no comparison under way and emits nothing; it shows the
    // window normally rather than full screen.
    comparing_ = false;
    if (deviceId_.empty()) {
        return;
    }
    show();
    updateViewBar();
}

void imageBrowsingWindow::updateViewBar()
{
    // A late timer of a share that has ended, or a change while the browser is hidden, shows no bar of its own.
    if (!shareOpen_ || !isVisible()) {
        return;
    }
    placeViewBar();
    viewBar_->show();
}

void imageBrowsingWindow::placeViewBar()
{
    // The bar is a window of its own: place it in screen coordinates, wherever this window stands.
    viewBar_->move(
        mapToGlobal(QPoint(width() - viewBar_->width() - kEdgeMargin, height() - viewBar_->height() - kEdgeMargin)));
}

void imageBrowsingWindow::updateImageAlbumView()
{
    // Rebuilt from images_ each time, one item per image in order, so a row number maps back to
    // its entry.
    albumList_->clear();
    for (const q_image& image : images_) {
        auto* item = new QListWidgetItem(albumList_);
        item->setSizeHint(QSize(FixedSizeDelegate::kSide, FixedSizeDelegate::kSide));
        item->setIcon(QIcon(image.pixmap));
    }
}

void imageBrowsingWindow::showImageAlbumView(bool show)
{
    // The toggle stays centred; with the album open it sits right above the album bar.
    const int x = (width() - albumToggle_->width()) / 2;
    if (show) {
        albumBar_->show();
        albumToggle_->setIcon(QIcon(kCollapseIcon));
        albumToggle_->move(x, height() - albumToggle_->height() - albumBar_->height());
    } else {
        albumBar_->hide();
        albumToggle_->setIcon(QIcon(kExpandIcon));
        albumToggle_->move(x, height() - albumToggle_->height());
    }
}

void imageBrowsingWindow::toggleImageAlbumView()
{
    // Opens the album when hidden and closes it when shown.
    showImageAlbumView(albumBar_->isHidden());
}

void imageBrowsingWindow::closeShare()
{
    // The receiver is told first, while deviceId_ still names the share; closeAllWidget then
    // clears it.
    if (!deviceId_.empty()) {
        const auto manager = imagePlayer();
        if (manager) {
            manager->shutdown(deviceId_);
        }
    }
    closeAllWidget();
}

void imageBrowsingWindow::closeAllWidget()
{
    // A set or crop still on its way belongs to the share that ends here.
    listener_->dropPending();
    closeBrowser();
}

void imageBrowsingWindow::closeBrowser()
{
    // With deviceId_ empty, later navigation and comparison ends no longer reach the receiver or
    // reopen the browser.
    deviceId_.clear();
    // shareOpen_ false keeps a pending view-bar timer from showing the bar.
    shareOpen_ = false;
    viewBar_->hide();
    images_.clear();
    fitted_.clear();
    // Restores the controls and the bar's size for the next share.
    slot_OnStartHome();
    close();
}

void imageBrowsingWindow::slot_OnStartHome()
{
    albumBar_->hide();
    albumToggle_->show();
    previousButton_->show();
    nextButton_->show();
    smallPrevious_->show();
    smallNext_->show();
    counter_->show();
    viewBar_->resize(kViewBarSize);
    placeViewBar();
}

// Key presses do nothing: the browser has no keyboard controls.
void imageBrowsingWindow::keyPressEvent(QKeyEvent*) { }

// Resizes change nothing, as the layout was fixed to the screen at construction.
void imageBrowsingWindow::resizeEvent(QResizeEvent*) { }
