/*
 * Sets up one frameless, translucent dialog from the rename form, then configures it as either the
 * rename dialog or the session ID prompt through one of the init functions. Both forms keep m_name
 * as the text restored on cancel or close, and report results through signals before hiding or
 * closing. An application-wide event filter watches mouse presses and, for one outside the dialog,
 * schedules a cancel after a short delay. The show counter kept in setVisible lets that delayed
 * cancel notice that the dialog was shown again in between.
 */
#include "screens/widgets/inputDialog.h"

#include "screens/widgets/RoundedPanel.h"
#include "ui_renameDialog.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegExpValidator>
#include <QTimer>

namespace {
constexpr const char* kFieldStyle
    = "QLineEdit {    height: 40px;    width: 352px;     font-weight:500;    background-color: #FFFFFF;    "
      "border-radius: 5px;    border: 1px solid #0085FF;    padding-left: 10px;    background-image: none;    "
      "letter-spacing: 4px;}";
constexpr const char* kCloseStyle
    = "border:none;background-image: url(:/res/ic_Dialog_close.png);background-repeat: no-repeat;";
constexpr const char* kClearStyle
    = "border:none;background-image: url(:/res/ic_clear.png);background-repeat: no-repeat;";
constexpr const char* kTipsStyle = "color: rgba(0, 0, 0, 100);font-size:12px;";
// Letters A to Z in both cases, digits, "-" and "_".
constexpr const char* kNamePattern = "^[a-zA-Z0-9\\-_]*$";
constexpr QPoint kButtonBarPos(0, 130);
constexpr QSize kButtonBarSize(302, 46);
} // namespace

// The parent argument is dropped, so the dialog is a top-level window with no parent to delete it.
inputDialog::inputDialog(QWidget*)
    : QDialog(nullptr)
    , ui(new Ui_renameDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Titles and receiver names are shown as typed, never as markup.
    ui->titleLabel->setTextFormat(Qt::PlainText);
    // Installed on the application, so presses in every window, not just this one, reach
    // eventFilter.
    qApp->installEventFilter(this);
}

inputDialog::~inputDialog()
{
    delete ui;
}

void inputDialog::initRenameDiaolog()
{
    qDebug() << "initRenameDiaolog";
    placeButtons(ui->CancelBtn, ui->SaveBtn);
    ui->CancelBtn->setText(tr("Cancel"));
    ui->CancelBtn->setStyleSheet("border:none;");
    ui->SaveBtn->setText(tr("Save"));
    ui->SaveBtn->setStyleSheet("border:none;color: rgb(0, 170, 255);");
    ui->clearBtn->setStyleSheet(kClearStyle);
    ui->tips->setStyleSheet(kTipsStyle);
    ui->lineEdit->setStyleSheet(kFieldStyle);
    // At most 16 characters, and only those the pattern allows; the pattern accepts an empty
    // field, so emptiness is caught when saving.
    ui->lineEdit->setMaxLength(kMaxNameLength);
    ui->lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    // The validator is a child of the dialog and goes with it.
    ui->lineEdit->setValidator(new QRegExpValidator(QRegExp(kNamePattern, Qt::CaseSensitive), this));
    ui->closeBtn->setStyleSheet(kCloseStyle);

    connect(ui->closeBtn, &QPushButton::clicked, this, &inputDialog::onCloseBtnClicked);
    connect(ui->SaveBtn, &QPushButton::clicked, this, &inputDialog::onSaveBtnClicked);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &inputDialog::onCancelBtnClicked);
    connect(ui->clearBtn, &QPushButton::clicked, this, &inputDialog::onClearBtnClicked);
    // Built hidden; hiding does not count as a showing.
    hide();
}

void inputDialog::initCheckSSIDialog(QString name)
{
    qDebug() << "initCheckSSIDialog";
    ui->titleLabel->setText(tr("Session ID for ") + name);
    // The left button cancels and the right one confirms, whatever their names say.
    placeButtons(ui->SaveBtn, ui->CancelBtn);
    ui->SaveBtn->setText(tr("Cancel"));
    ui->SaveBtn->setStyleSheet("border:none;color:#1890FF;padding-top:10px;");
    ui->CancelBtn->setText(tr("OK"));
    ui->CancelBtn->setStyleSheet("border:none;padding-top:10px;");
    ui->clearBtn->hide();
    ui->tips->hide();
    ui->lineEdit->setStyleSheet(kFieldStyle);
    ui->closeBtn->setStyleSheet(kCloseStyle);

    // Closing here neither restores the text nor emits a cancel.
    connect(ui->closeBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->SaveBtn, &QPushButton::clicked, this, &inputDialog::onCancelBtnClicked);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &inputDialog::onOKBtnClicked);
    hide();
}

void inputDialog::placeButtons(QWidget* left, QWidget* right)
{
    // A fresh bar at a fixed place 130 pixels down, outside the form's layout; adding the buttons
    // to its layout reparents them into it.
    auto* bar = new QWidget(this);
    bar->move(kButtonBarPos);
    bar->setFixedSize(kButtonBarSize);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(left);
    layout->addWidget(right);
}

void inputDialog::setDevicename(QString name)
{
    m_name = name;
    ui->lineEdit->setText(m_name);
}

void inputDialog::setTtile(QString title)
{
    ui->titleLabel->setText(title);
}

void inputDialog::setRemark(QString name, QString sn)
{
    m_name = name;
    // Kept only to go out with signSaveDeviceName.
    m_sn = sn;
    ui->lineEdit->setText(m_name);
}

void inputDialog::setVisible(bool visible)
{
    if (visible) {
        // Only showings are counted, so a hide leaves a pending cancel matching.
        ++m_showCount;
    }
    QDialog::setVisible(visible);
}

void inputDialog::onSaveBtnClicked()
{
    const QString text = ui->lineEdit->text();
    // An empty name is refused: hint box, old name back in the field, dialog left open.
    if (text.isEmpty()) {
        QMessageBox::information(this, tr("Hint"), tr("The device name cannot be empty"), QMessageBox::Ok);
        ui->lineEdit->setText(m_name);
        return;
    }
    // Stored first, so a later cancel restores the saved name rather than the old one.
    m_name = text;
    emit signSaveDeviceName(text, m_sn);
    hide();
}

void inputDialog::onCancelBtnClicked()
{
    ui->lineEdit->setText(m_name);
    emit signOnCancelInput();
    hide();
}

void inputDialog::onClearBtnClicked()
{
    ui->lineEdit->clear();
}

void inputDialog::onOKBtnClicked()
{
    // Sends the field as it stands, empty included, and leaves m_name unchanged.
    emit signSendSSID(ui->lineEdit->text());
    close();
}

void inputDialog::onCloseBtnClicked()
{
    ui->lineEdit->setText(m_name);
    close();
}

bool inputDialog::isOwnWidget(const QWidget* widget) const
{
    // Walks across window borders too, so the dialog's own message boxes count as its own.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this) {
            return true;
        }
    }
    return false;
}

bool inputDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A press reaches the filter once for its window and once for each widget it is offered to: act on the
    // first widget only, and plan one cancel at a time.
    if (event->type() == QEvent::MouseButtonPress && isVisible() && !m_cancelPending && watched->isWidgetType()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto* pressed = static_cast<QWidget*>(watched);
        // Outside means the press's global position falls outside the dialog's rect and the
        // pressed widget is not one of its own, so a press in the dialog's message boxes does not
        // count.
        if (!rect().contains(mapFromGlobal(press->globalPos())) && !isOwnWidget(pressed)) {
            m_cancelPending = true;
            // The count at the time of the press, compared when the timer fires.
            const quint64 shownAtPress = m_showCount;
            // The timer is tied to the dialog, so it does not fire once the dialog is destroyed.
            QTimer::singleShot(kOutsideCancelDelayMs, this, [this, shownAtPress] {
                m_cancelPending = false;
                // Shown again meanwhile (another receiver's remark) or already closed: nothing to cancel.
                if (isVisible() && m_showCount == shownAtPress) {
                    onCancelBtnClicked();
                }
            });
        }
    }
    // The filter only observes: every event is passed on.
    return QDialog::eventFilter(watched, event);
}

void inputDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Painted after the base class so the panel covers the translucent window.
    RoundedPanel::paint(this);
}
