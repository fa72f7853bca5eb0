#pragma once

#include <QColor>
#include <QWidget>

// The round knob of a SwitchButton.
class Slider : public QWidget
{
    Q_OBJECT
public:
    explicit Slider(QWidget* parent);

    void SetSliderColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};
