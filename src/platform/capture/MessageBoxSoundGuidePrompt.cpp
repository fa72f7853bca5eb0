/*
 * Shows the sound guide's question and notices as modal QMessageBoxes with no parent window, so
 * each call blocks the calling thread until the user answers.
 */
#include "platform/capture/MessageBoxSoundGuidePrompt.h"

#include <QMessageBox>

bool MessageBoxSoundGuidePrompt::ask(const QString& title, const QString& text, const QString& informativeText)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.setInformativeText(informativeText);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Yes is the default button, so pressing Enter accepts.
    box.setDefaultButton(QMessageBox::Yes);
    // Any way of closing the box other than choosing Yes counts as declined.
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxSoundGuidePrompt::notify(Notice kind, const QString& title, const QString& text)
{
    // Each kind maps to the matching static QMessageBox helper with a single Ok button. The
    // nullptr parent makes the box a top-level window that does not depend on any other window
    // being open.
    switch (kind) {
    case Notice::Information:
        QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
        break;
    case Notice::Warning:
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
        break;
    case Notice::Critical:
        QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
        break;
    }
}
