#pragma once

// One receiver row of the connect page: name (with the remark) and address, a connect button and, for a
// remembered receiver, buttons to edit its remark and to forget it.
#include "cast/search/SearchedDevice.h"

#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class CustomListItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kMyRowSize { 280, 54 };
    static constexpr QSize kFoundRowSize { 200, 54 };
    static constexpr QSize kMinimumSize { 440, 56 };
    // The pressed highlight covers this much of the row from the left.
    static constexpr int kHighlightWidth = 400;

    CustomListItem(SearchedDevice device, bool isMyDevice, QWidget* parent);

    QString getRemark() const { return m_remark; }
    SearchedDevice getDevice() const { return m_device; }
    // Takes the receiver's facts; the remark and the action stay.
    void setDevice(SearchedDevice device);
    QSize sizeHint() const override;

    // For tests.
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* addressLabel() const { return m_addressLabel; }
    QPushButton* connectButton() const { return m_connectButton; }
    QPushButton* remarkButton() const { return m_remarkButton; }
    QPushButton* removeButton() const { return m_removeButton; }

signals:
    void startConnect(SearchedDevice m_device);
    void emitDeleteDevice(SearchedDevice m_device);
    void signChangeRemark(QString remark);

public slots:
    void onConnectedBtnClicked();
    void slotChangeRemark(QString str);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeIconButton(const char* icon);
    void showName();

    bool m_isMyDevice = false;
    QString m_remark;
    bool m_pressed = false;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_addressLabel = nullptr;
    QPushButton* m_connectButton = nullptr;
    QPushButton* m_remarkButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    SearchedDevice m_device;
};
