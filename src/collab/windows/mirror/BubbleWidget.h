#pragma once

#include <QList>
#include <QWidget>
#include <string>

class QPushButton;

// The pen's colour popup: four colours and a clear button on a dark bubble whose tip points at the pen.
class BubbleWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 252;
    static constexpr int kHeight = 64;

    explicit BubbleWidget(QWidget* parent = nullptr);

    // Marks the chosen colour; the others go back to their plain look.
    void lightButtonBackground(QPushButton* button);

signals:
    void emitClear();
    void emitChangeColor(std::string color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Black, red, yellow, blue.
    QList<QPushButton*> m_colorButtons;
};
