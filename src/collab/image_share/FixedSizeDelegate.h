#pragma once

#include <QStyledItemDelegate>

// Draws an album item: a faint square with the item's picture fitted and centred; selection looks the same.
class FixedSizeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kSide = 180;

    explicit FixedSizeDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
