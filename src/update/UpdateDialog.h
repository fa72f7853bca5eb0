#pragma once

// A plain announcement of an available update with "Install Later" and "Download Now"; both accept.
#include <QDialog>

namespace Ui {
class UpdateDialog;
}

class UpdateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpdateDialog(QWidget* parent = nullptr);
    ~UpdateDialog() override;

    void setUpdateInfo(const QString& version);

signals:
    void downloadRequested();
    void installLaterRequested();

private slots:
    void onDownloadClicked();
    void onLaterClicked();

private:
    Ui::UpdateDialog* ui = nullptr;
};
