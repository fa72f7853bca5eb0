#pragma once

#include <QWidget>

// A white panel with rounded corners on a transparent window: the base of the program's own notice boxes.
class CustomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CustomWidget(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
