#pragma once

#include <QColor>
#include <QWidget>

class Slider;

// An animated on/off switch: a pill-shaped track in the on or off colour with a round knob that slides.
// A change asked for while the knob still moves is ignored.
class SwitchButton : public QWidget
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent);

    void SetSize(int width, int height);
    void SetActiveColor(const QColor& color);
    void SetInactiveColor(const QColor& color);
    void SetSliderColor(const QColor& color);
    void SetStatus(bool status);
    bool GetStatus() const;
    void ToActive();
    void ToInactive();

signals:
    // After every accepted change, by a click or by SetStatus.
    void Clicked(bool status);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void slideKnob(const QRect& from, const QRect& to);

    bool m_status = false;
    int m_diameter = 0;
    int m_travel = 0;
    qint16 m_margin = 2;
    int m_durationMs = 100;
    bool m_ready = true;
    QColor m_onColor = Qt::green;
    QColor m_offColor = Qt::red;
    Slider* m_knob = nullptr;
};
