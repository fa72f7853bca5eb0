#include "screens/panels/MirrorInfoWidget.h"

#include "media/MediaResources.h"
#include "screens/widgets/ProgressAnimation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr const char* kCloseIcon = ":/res/ic_Dialog_close.png";
constexpr int kCloseButtonPx = 16;

// Titles and buttons that owners hand over untranslated; listed so the translation tools keep them.
[[maybe_unused]] constexpr const char* kOwnersTexts[] = {
    QT_TRANSLATE_NOOP("MirrorInfoWidget", "Mirror"),
    QT_TRANSLATE_NOOP("MirrorInfoWidget", "Cancel"),
    QT_TRANSLATE_NOOP("MirrorInfoWidget", "OK"),
    QT_TRANSLATE_NOOP("MirrorInfoWidget", "Invite to share the screen"),
    QT_TRANSLATE_NOOP("MirrorInfoWidget", "Refuse"),
    QT_TRANSLATE_NOOP("MirrorInfoWidget", "Accept"),
};

QFrame* makeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(2);
    line->setStyleSheet("QFrame { background-color: lightgray; }");
    return line;
}

} // namespace

MirrorInfoWidget::MirrorInfoWidget(bool showProgress, QWidget* parent)
    : QDialog(parent)
    , m_showProgress(showProgress)
{
    MediaResources::ensureLoaded();
    // Replaces the dialog's own window type: with a parent the panel lies inside it.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet("background-color:#FFFFFF;");
    if (parent == nullptr) {
        // Nobody else would free a panel of its own, and an open one must not hold the program open.
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_QuitOnClose, false);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
    }
    m_timer = new QTimer(this);
    // A coarse timer may fire up to 5 % early: an answer given in the last half second would be refused.
    m_timer->setTimerType(Qt::PreciseTimer);
}

MirrorInfoWidget::~MirrorInfoWidget() = default;

QWidget* MirrorInfoWidget::makeTitleBar(const QString& title, int width, bool centredTitle)
{
    m_titleBar = new QWidget(this);
    m_titleBar->setFixedSize(width, 20);
    auto* row = new QHBoxLayout(m_titleBar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new QLabel(tr(title.toUtf8().constData()), m_titleBar);
    if (centredTitle) {
        row->addStretch();
    } else {
        row->addSpacing(145);
    }
    row->addWidget(titleLabel);
    row->addStretch();
    m_closeButton = new QPushButton(m_titleBar);
    m_closeButton->setIcon(QIcon(kCloseIcon));
    m_closeButton->setFixedSize(kCloseButtonPx, kCloseButtonPx);
    m_closeButton->setIconSize(QSize(kCloseButtonPx, kCloseButtonPx));
    m_closeButton->setStyleSheet("border:none;");
    row->addWidget(m_closeButton);
    return m_titleBar;
}

QWidget* MirrorInfoWidget::makeCentre(const QString& text, int height)
{
    auto* centre = new QWidget(this);
    centre->setFixedHeight(height);
    auto* column = new QVBoxLayout(centre);
    auto* message = new QLabel(text, centre);
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message, 0, Qt::AlignHCenter);
    return centre;
}

void MirrorInfoWidget::initMirrorWaitingWidget(QString title, QString text, QString cancelText)
{
    setFixedSize(362, 202);
    QWidget* titleBar = makeTitleBar(title, 340, false);
    // The user closing a wait gives it up, as its cancel button does: the owner withdraws what it waits for
    // now rather than leave it with the receiver.
    connect(m_closeButton, &QPushButton::clicked, this, &MirrorInfoWidget::onCancel);

    QWidget* centre = makeCentre(text, 116);
    // Plays only while the panel is shown: the panel is made once and hidden between requests.
    m_progressLabel = new ProgressAnimation(centre);
    if (!m_showProgress) {
        m_progressLabel->hide();
    }
    static_cast<QVBoxLayout*>(centre->layout())->addWidget(m_progressLabel, 0, Qt::AlignHCenter);

    m_cancelButton = new QPushButton(tr(cancelText.toUtf8().constData()), this);
    m_cancelButton->setStyleSheet("border:none;color:#1890FF");
    connect(m_cancelButton, &QPushButton::clicked, this, &MirrorInfoWidget::onCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titleBar, 0, Qt::AlignHCenter);
    layout->addWidget(centre, 0, Qt::AlignHCenter);
    layout->addWidget(makeSeparator(this));
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    hide();
}

void MirrorInfoWidget::initMirrorInfoWidget(QString title, QString text, QString cancelText, QString okText)
{
    setFixedSize(322, 172);
    QWidget* titleBar = makeTitleBar(title, 280, true);
    // Closing a question counts as refusing it.
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        onCancel();
        close();
    });

    QWidget* centre = makeCentre(text, 76);

    auto* buttons = new QWidget(this);
    buttons->setFixedSize(282, 40);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    m_cancelButton = new QPushButton(tr(cancelText.toUtf8().constData()), buttons);
    m_cancelButton->setStyleSheet("border:none;");
    auto* divider = new QFrame(buttons);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedHeight(40);
    m_okButton = new QPushButton(tr(okText.toUtf8().constData()), buttons);
    m_okButton->setStyleSheet("border:none;color:#1890FF");
    row->addWidget(m_cancelButton);
    row->addWidget(divider);
    row->addWidget(m_okButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &MirrorInfoWidget::onCancel);
    connect(m_okButton, &QPushButton::clicked, this, &MirrorInfoWidget::onOk);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(titleBar, 0, Qt::AlignHCenter);
    layout->addWidget(centre, 0, Qt::AlignHCenter);
    layout->addWidget(makeSeparator(this));
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    hide();
}

void MirrorInfoWidget::setCallBack(const std::function<void()>& callback)
{
    m_callback = callback;
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_timeoutMs);
    m_timer->stop();
    m_timer->start();
    QObject::disconnect(m_timer, &QTimer::timeout, this, nullptr);
    connect(m_timer, &QTimer::timeout, this, &MirrorInfoWidget::onCancel);
}

void MirrorInfoWidget::stopTimer()
{
    if (m_timer != nullptr) {
        m_timer->stop();
    }
}

bool MirrorInfoWidget::isTimeoutRunning() const
{
    return m_timer->isActive();
}

void MirrorInfoWidget::onOk()
{
    finish(1);
}

void MirrorInfoWidget::onCancel()
{
    finish(0);
}

void MirrorInfoWidget::finish(int decision)
{
    m_decision = decision;
    // The callback or a receiver of the signal may delete the panel.
    QPointer<MirrorInfoWidget> alive(this);
    if (decision == 0) {
        emit cancel();
        if (!alive) {
            return;
        }
    }
    if (m_callback) {
        m_callback();
    }
    if (!alive) {
        return;
    }
    stopTimer();
    if (decision == 1) {
        accept();
    } else {
        reject();
    }
}

void MirrorInfoWidget::closeEvent(QCloseEvent* event)
{
    // Also for a panel closed while hidden, which the dialog's own close does not reject.
    stopTimer();
    QDialog::closeEvent(event);
}

void MirrorInfoWidget::done(int result)
{
    stopTimer();
    QDialog::done(result);
}

void MirrorInfoWidget::mousePressEvent(QMouseEvent* event)
{
    m_dragging
        = event->button() == Qt::LeftButton && m_titleBar != nullptr && m_titleBar->geometry().contains(event->pos());
    if (m_dragging) {
        m_pressPoint = event->globalPos();
        m_startPos = pos();
    }
    QDialog::mousePressEvent(event);
}

void MirrorInfoWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        move(m_startPos + (event->globalPos() - m_pressPoint));
    }
    QDialog::mouseMoveEvent(event);
}

void MirrorInfoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
    }
    QDialog::mouseReleaseEvent(event);
}

void MirrorInfoWidget::keyPressEvent(QKeyEvent* event)
{
    // Escape does what the close button does; the dialog's own handling would drop a question unanswered.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_closeButton != nullptr) {
        m_closeButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MirrorInfoWidget::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 10, 10);
}
