#pragma once

#include <QLineEdit>

// The connect page's field for a session ID or an IPv4 address: grey with a search icon while idle and empty,
// white and outlined while in use; Return or Enter asks to connect. A refused submit outlines it in red until
// the user types, whatever the focus does meanwhile.
class SearchLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchLineEdit(QWidget* parent);

    void showError();
    // Back to the look the focus and the text call for.
    void clearError();

signals:
    void signConnnect();
    void signOnFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showIdleLook();

    bool m_error = false;
};
