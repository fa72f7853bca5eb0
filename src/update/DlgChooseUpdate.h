#pragma once

// The start-up question when a downloaded, newer package waits: update now or next time. A forced update
// covers "Next time" with "Update now"; Escape still declines.
#include <QDialog>

namespace Ui {
class DlgChooseUpdate;
}

class DlgChooseUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit DlgChooseUpdate(QWidget* parent = nullptr);
    ~DlgChooseUpdate() override;

    void setVersion(QString version);
    void setForceUpdate();

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    Ui::DlgChooseUpdate* ui = nullptr;
};
