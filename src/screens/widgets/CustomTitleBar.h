#pragma once

#include <QPoint>
#include <QWidget>

class QPushButton;

// The blue bar that stands in for the system frame of a frameless main-style window. The host installs it as
// its menu widget, answers the four signals itself and keeps the maximise/restore buttons in step.
class CustomTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit CustomTitleBar(QWidget* parent);

    // true: maximise shown, restore hidden; false: the other way round.
    void showMaximizeBtn(bool show);

signals:
    void minimizeClicked();
    void maximizeClicked();
    void closeClicked();
    void recoveryClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_dragOffset;
    QPushButton* m_maximizeBtn = nullptr;
    QPushButton* m_restoreBtn = nullptr;
    bool m_pressedWhileMaximized = false;
    QPoint m_pressPos;
    double m_grabRatioX = 0.0;
    double m_grabRatioY = 0.0;
};
