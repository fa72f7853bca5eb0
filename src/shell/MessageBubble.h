#pragma once

// The main window's toast: a short white text on a dark rounded bubble that hides itself after a while.
#include <QWidget>

class QLabel;

class MessageBubble : public QWidget
{
public:
    static constexpr int kShowMs = 3000;

    MessageBubble(const QString& text, QWidget* parent);

    void setText(const QString& text);
    void setSize(int width);
    // Centres the bubble on its parent, shows it and hides it kShowMs later.
    void showMessageAtCenter();
    // A toast made for one notice: shown at the centre of `parent`, gone once it has hidden itself.
    // A `width` of 0 keeps the bubble's own.
    static void showOnce(const QString& text, QWidget* parent, int width = 0);

private:
    QLabel* m_label = nullptr;
};
