/*
 * Builds one row of the receiver list. On the left sit two plain-text labels and a separator. On
 * the right sit a connect button and then either remark and remove buttons or a blank placeholder
 * of the same size. The connect button, and any left-button release on the row, emits startConnect
 * with the stored device. The remark button sends the current remark out to be edited, and the
 * edited text comes back through slotChangeRemark. A left press sets m_pressed, which paintEvent
 * draws as a rounded grey highlight until the release.
 */
#include "screens/connect/CustomListItem.h"

#include <QCursor>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr const char* kNextIcon = ":/res/ic_button_next.png";
constexpr const char* kRemarkIcon = ":/res/ic_Remark.png";
constexpr const char* kRemoveIcon = ":/res/ic_button_remove.png";
// Serves both as the icon size and as the placeholder size, so found and remembered rows keep the
// text column the same width.
constexpr QSize kIconSize(40, 40);
constexpr int kSeparatorWidth = 380;
constexpr int kHighlightHeight = 56;
constexpr int kHighlightRadius = 10;
// Out of 255, so the black highlight only darkens the row faintly.
constexpr int kHighlightAlpha = 20;
} // namespace

CustomListItem::CustomListItem(SearchedDevice device, bool isMyDevice, QWidget* parent)
    : QWidget(parent)
    , m_isMyDevice(isMyDevice)
    , m_device(std::move(device))
{
    // Receiver names come from the network: never read as markup.
    m_nameLabel = new QLabel(this);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setText(QString::fromStdString(m_device.name));
    // The transparent background lets the pressed highlight drawn by paintEvent show through the
    // labels.
    m_nameLabel->setStyleSheet("font-weight: bold;font-size: 14px;background-color: transparent;");
    m_addressLabel = new QLabel(this);
    m_addressLabel->setTextFormat(Qt::PlainText);
    m_addressLabel->setText(QString::fromStdString(m_device.ip));
    m_addressLabel->setStyleSheet("color: gray;font-size: 14px;background-color: transparent; ");
    auto* separator = new QFrame(this);
    separator->setFixedHeight(1);
    separator->setFixedWidth(kSeparatorWidth);
    separator->setStyleSheet("background-color: rgba(118,118,128,0.12);");

    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->setContentsMargins(10, 0, 0, 0);
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_addressLabel);
    texts->addWidget(separator);

    m_connectButton = makeIconButton(kNextIcon);
    m_connectButton->setStyleSheet(
        "QPushButton{    background-color: transparent;     background-image:/res/ic_button_next.png}");
    connect(m_connectButton, &QPushButton::clicked, this, &CustomListItem::onConnectedBtnClicked);

    auto* row = new QHBoxLayout(this);
    row->addLayout(texts);
    row->addStretch();
    row->addWidget(m_connectButton);
    // Only remembered receivers get the remark and remove buttons, and only they have
    // m_remarkButton and m_removeButton set; otherwise both stay null.
    if (m_isMyDevice) {
        m_remarkButton = makeIconButton(kRemarkIcon);
        m_removeButton = makeIconButton(kRemoveIcon);
        // m_remark is read when the button is clicked, so the latest remark set through
        // slotChangeRemark is the one sent.
        connect(m_remarkButton, &QPushButton::clicked, this, [this] { emit signChangeRemark(m_remark); });
        // Emits the device as currently stored, including any remark copied into it by
        // slotChangeRemark.
        connect(m_removeButton, &QPushButton::clicked, this, [this] { emit emitDeleteDevice(m_device); });
        row->addWidget(m_remarkButton);
        row->addWidget(m_removeButton);
    } else {
        auto* blank = new QLabel(this);
        blank->setFixedSize(kIconSize);
        row->addWidget(blank);
    }
    row->setContentsMargins(5, 0, 5, 5);
    setMinimumSize(kMinimumSize);
}

QPushButton* CustomListItem::makeIconButton(const char* icon)
{
    // Decoded once for all rows: a long "My devices" list would otherwise read each picture thousands of times.
    QPixmap picture;
    // The cache key is the resource path, so the first row loads each picture and every later row
    // finds it.
    if (!QPixmapCache::find(icon, &picture)) {
        picture.load(icon);
        QPixmapCache::insert(icon, picture);
    }
    auto* button = new QPushButton(this);
    button->setIcon(QIcon(picture));
    button->setIconSize(kIconSize);
    return button;
}

void CustomListItem::setDevice(SearchedDevice device)
{
    m_device.ip = device.ip;
    m_device.port = device.port;
    m_device.name = device.name;
    m_device.protol = device.protol;
    m_device.sn = device.sn;
    m_nameLabel->setText(QString::fromStdString(m_device.name));
    m_addressLabel->setText(QString::fromStdString(m_device.ip));
}

QSize CustomListItem::sizeHint() const
{
    return m_isMyDevice ? kMyRowSize : kFoundRowSize;
}

void CustomListItem::onConnectedBtnClicked()
{
    qDebug() << "onConnectedBtnClicked";
    emit startConnect(m_device);
}

// m_remark is set before showName so the label shows the new text, and the device copy is updated
// so later signals carry it.
void CustomListItem::slotChangeRemark(QString str)
{
    m_remark = str;
    showName();
    m_device.remark = m_remark.toStdString();
}

void CustomListItem::showName()
{
    const QString name = QString::fromStdString(m_device.name);
    // For name "Hall" and remark "2F" the label reads "Hall(2F)"; an empty remark gives just
    // "Hall".
    m_nameLabel->setText(m_remark.isEmpty() ? name : name + "(" + m_remark + ")");
}

void CustomListItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        qDebug() << "mousePressEvent";
        m_pressed = true;
        // repaint paints at once, so the highlight appears before the press is passed on.
        repaint();
    }
    QWidget::mousePressEvent(event);
}

void CustomListItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        qDebug() << "mouseReleaseEvent";
        m_pressed = false;
        repaint();
        // The highlight is cleared first and then the connect is requested.
        emit startConnect(m_device);
    }
    QWidget::mouseReleaseEvent(event);
}

void CustomListItem::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pointer position is read at paint time: with the row pressed and the pointer at x = 420,
    // the highlight, which spans 0 to 399, is not drawn.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (m_pressed && cursor.x() < kHighlightWidth) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, kHighlightWidth, kHighlightHeight), kHighlightRadius, kHighlightRadius);
        painter.setPen(Qt::NoPen);
        painter.fillPath(path, QColor(0, 0, 0, kHighlightAlpha));
        // Returning here skips the window-colour fill, so the highlight is the only thing painted
        // over the row.
        return;
    }
    painter.fillRect(geometry(), palette().brush(QPalette::Window));
}
