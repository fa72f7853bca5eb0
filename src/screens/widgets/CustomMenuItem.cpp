/*
 * Builds one row (a text label, a stretch, then the icon label) and paints its background itself:
 * updateSelection stores the flag, and paintEvent fills the row grey or white according to it.
 */
#include "screens/widgets/CustomMenuItem.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kIconSide = 16;
constexpr const char* kSelectedColor = "#E5E5E5";
constexpr const char* kIdleColor = "#FFFFFF";
} // namespace

CustomMenuItem::CustomMenuItem(const QString& text, const QIcon& icon, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_icon(icon)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(new QLabel(m_text, this));
    layout->addStretch();
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(m_icon.pixmap(kIconSide, kIconSide));
    layout->addWidget(iconLabel);
    // The labels are transparent so that the colour painted in paintEvent shows behind the text
    // and the icon.
    setStyleSheet("QWidget { background-color: #FFFFFF; }QLabel{background-color:transparent;}");
}

void CustomMenuItem::updateSelection(bool isSelected)
{
    qDebug() << "updateSelection" << isSelected;
    m_selected = isSelected;
    // update() only schedules a repaint, so the colour changes on the next paintEvent and not
    // inside this call.
    update();
}

void CustomMenuItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Covers the whole rectangle, margins included, and never calls the base painting.
    painter.fillRect(rect(), QColor(m_selected ? kSelectedColor : kIdleColor));
}
