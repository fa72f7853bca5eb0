/*
 * Switches the field's style sheet between three looks, idle, focused and error, driven by focus
 * events, typing and showError. The error look wins over both others until the user edits the
 * text, which reaches clearError through textEdited; focus changes meanwhile keep the red outline.
 * Return or Enter is swallowed and turned into signConnnect instead of reaching the line edit.
 */
#include "screens/widgets/SearchLineEdit.h"

#include <QKeyEvent>

namespace {
constexpr const char* kIdleStyle
    = "QLineEdit {    height: 40px;    width: 352px;     background-color: #F5F5F5;    border-radius: 5px;    "
      "padding-left: 30px;    background-image: url(:/res/ic_Search.png);    background-position: left;    "
      "background-repeat: no-repeat;}";
constexpr const char* kFocusStyle
    = "QLineEdit {    height: 40px;    width: 352px;     font-weight:500;    font-family: Roboto;    "
      "background-color: #FFFFFF;    border-radius: 5px;    border: 1px solid #0085FF;    padding-left: 10px;    "
      "background-image: none;    letter-spacing: 4px;}";
constexpr const char* kErrorStyle
    = "QLineEdit {    height: 40px;    width: 352px;     font-weight:500;    font-family: Roboto;    "
      "background-color: #FFFFFF;    border-radius: 5px;    border: 1px solid red;    padding-left: 10px;    "
      "background-image: none;    letter-spacing: 4px;}";
} // namespace

SearchLineEdit::SearchLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    showIdleLook();
    setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited fires only for user edits, not for setText, so a text set by code keeps the error
    // look.
    connect(this, &QLineEdit::textEdited, this, &SearchLineEdit::clearError);
}

void SearchLineEdit::showError()
{
    m_error = true;
    setStyleSheet(kErrorStyle);
}

void SearchLineEdit::clearError()
{
    if (!m_error) {
        return;
    }
    m_error = false;
    // Idle only when unfocused and empty, the same rule focusOutEvent applies.
    if (!hasFocus() && text().isEmpty()) {
        showIdleLook();
    } else {
        setStyleSheet(kFocusStyle);
    }
}

void SearchLineEdit::showIdleLook()
{
    setPlaceholderText(tr("Session ID or IP"));
    setStyleSheet(m_error ? kErrorStyle : kIdleStyle);
}

void SearchLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit signConnnect();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchLineEdit::focusInEvent(QFocusEvent* event)
{
    // The placeholder goes while focused; showIdleLook puts it back.
    setPlaceholderText(QString());
    setStyleSheet(m_error ? kErrorStyle : kFocusStyle);
    QLineEdit::focusInEvent(event);
    emit signOnFocus();
}

void SearchLineEdit::focusOutEvent(QFocusEvent* event)
{
    if (text().isEmpty()) {
        showIdleLook();
    }
    QLineEdit::focusOutEvent(event);
}
