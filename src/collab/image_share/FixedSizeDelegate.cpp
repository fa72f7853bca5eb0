/*
 * Paints each album item as a faint filled square with the item's icon pixmap scaled to fit and
 * centred in it, and gives every item the same fixed square size whatever its content.
 */
#include "collab/image_share/FixedSizeDelegate.h"

#include <QIcon>
#include <QPainter>

namespace {
const QColor kItemFill(255, 255, 255, 38);
} // namespace

FixedSizeDelegate::FixedSizeDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void FixedSizeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->fillRect(option.rect.adjusted(0, 0, -1, -1), kItemFill);
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QIcon>()) {
        const QPixmap pixmap = decoration.value<QIcon>().pixmap(kSide, kSide, QIcon::Normal, QIcon::Off);
        if (!pixmap.isNull()) {
            // Example: a 180x90 pixmap in a 180x180 item keeps 180x90 and is centred with 45
            // pixels above and below.
            const QSize fitted = pixmap.size().scaled(option.rect.size(), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), fitted);
            target.moveCenter(option.rect.center());
            painter->drawPixmap(target, pixmap);
        }
    }
    painter->restore();
}

QSize FixedSizeDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(kSide, kSide);
}
