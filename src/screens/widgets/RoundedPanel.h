#pragma once

class QWidget;

// The white rounded panel that frameless popups draw on their transparent window.
class RoundedPanel
{
public:
    static constexpr int kCornerRadius = 10;
    static constexpr int kOutlineAlpha = 40;

    static void paint(QWidget* widget);
};
