/*
 * Frameless, translucent tool dialog asking whether to install a waiting package: pushButton
 * rejects and pushButton_2 accepts, so the caller reads the choice from exec()'s result.
 */
#include "update/DlgChooseUpdate.h"

#include "ui_DlgChooseUpdate.h"

namespace {

const QRect kWholeBottomRow(0, 126, 301, 47);

} // namespace

DlgChooseUpdate::DlgChooseUpdate(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DlgChooseUpdate)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
}

DlgChooseUpdate::~DlgChooseUpdate()
{
    delete ui;
}

void DlgChooseUpdate::setVersion(QString version)
{
    ui->label_2->setText(QStringLiteral("V %1").arg(version));
}

void DlgChooseUpdate::setForceUpdate()
{
    // Moves "Update now" over the fixed rectangle kWholeBottomRow so it takes the bottom row and
    // covers the other button.
    ui->pushButton_2->setGeometry(kWholeBottomRow);
}

void DlgChooseUpdate::on_pushButton_clicked()
{
    reject();
}

void DlgChooseUpdate::on_pushButton_2_clicked()
{
    accept();
}
