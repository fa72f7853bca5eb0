/*
 * Makes a transparent, expanding widget that paints the shared white rounded panel after the base
 * class has drawn.
 */
#include "screens/widgets/CustomWidget.h"

#include "screens/widgets/RoundedPanel.h"

CustomWidget::CustomWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CustomWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    RoundedPanel::paint(this);
}
