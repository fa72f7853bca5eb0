#pragma once

#include <QDialog>
#include <QString>

class Ui_renameDialog;

// A small frameless dialog with one text field, in one of two forms: renaming (device name, a receiver's
// remark) or asking for a receiver's session ID. A mouse press outside it cancels it shortly after.
class inputDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 16;
    static constexpr int kOutsideCancelDelayMs = 100;

    // `parent` is not used: the dialog is its own window.
    explicit inputDialog(QWidget* parent);
    ~inputDialog() override;

    void initRenameDiaolog();
    void initCheckSSIDialog(QString name);
    void setDevicename(QString name);
    void setTtile(QString title);
    void setRemark(QString name, QString sn);

    // Counts showings, so a cancel planned before the dialog was shown again is dropped.
    void setVisible(bool visible) override;

signals:
    void signSaveDeviceName(QString newName, QString sn);
    void signSendSSID(QString SSID);
    void signOnCancelInput();

public slots:
    void onSaveBtnClicked();
    void onCancelBtnClicked();
    void onClearBtnClicked();
    void onOKBtnClicked();
    void onCloseBtnClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The two buttons in a bar along the bottom, left to right.
    void placeButtons(QWidget* left, QWidget* right);
    bool isOwnWidget(const QWidget* widget) const;

    Ui_renameDialog* ui = nullptr;
    QString m_name;
    QString m_sn;
    quint64 m_showCount = 0;
    bool m_cancelPending = false;
};
