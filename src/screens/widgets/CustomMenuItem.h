#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

// One row of a settings menu: text on the left, a 16 x 16 icon on the right, grey while its action is checked.
class CustomMenuItem : public QWidget
{
    Q_OBJECT
public:
    CustomMenuItem(const QString& text, const QIcon& icon, QWidget* parent);

public slots:
    void updateSelection(bool isSelected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QIcon m_icon;
    bool m_selected = false;
};
