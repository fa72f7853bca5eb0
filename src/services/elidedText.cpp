/*
 * Fits text to a label's width with a right ellipsis; a null label returns it unchanged.
 */
#include "services/elidedText.h"

#include <QFontMetrics>
#include <QLabel>

QString elidedText(const QString& text, const QLabel* label)
{
    if (!label) {
        return text;
    }
    return QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, label->width());
}
