/*
 * Announces an available version, with each button emitting its own signal before accept().
 * Callers tell the choices apart by which signal fired, because the dialog's result is the same
 * for both.
 */
#include "update/UpdateDialog.h"

#include "ui_UpdateDialog.h"

UpdateDialog::UpdateDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::UpdateDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Software Update"));
    connect(ui->downloadButton, &QPushButton::clicked, this, &UpdateDialog::onDownloadClicked);
    connect(ui->laterButton, &QPushButton::clicked, this, &UpdateDialog::onLaterClicked);
}

UpdateDialog::~UpdateDialog()
{
    delete ui;
}

void UpdateDialog::setUpdateInfo(const QString& version)
{
    ui->versionLabel->setText(tr("New version available: %1").arg(version));
}

void UpdateDialog::onDownloadClicked()
{
    emit downloadRequested();
    accept();
}

void UpdateDialog::onLaterClicked()
{
    emit installLaterRequested();
    accept();
}
