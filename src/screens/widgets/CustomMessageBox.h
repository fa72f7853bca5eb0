#pragma once

#include "screens/widgets/CustomWidget.h"

#include <QIcon>
#include <QMovie>
#include <QString>

// The program's own notice window: a title row with a close button, a picture or the progress animation,
// a text and "Cancel". Always a top-level window above the others; closing only hides it.
class CustomMessageBox : public CustomWidget
{
    Q_OBJECT
public:
    static constexpr const char* kProgressAnimation = ":/res/ic_Progress.gif";

    // The picture box. `parent` is not used: the box is its own window.
    CustomMessageBox(const QString& title, const QIcon& icon, const QString& text, QWidget* parent);
    // The wait box; it always plays the progress animation, whatever `movie` holds.
    CustomMessageBox(const QString& title, const QMovie& movie, const QString& text, QWidget* parent);

signals:
    // "Cancel" was pressed; the box is already hidden. The close button hides it without this signal.
    void closed();

private:
    // The picture box's form.
    void setupUi(const QString& title, const QIcon& icon);
    // Parts both forms share, around the picture or animation in the middle.
    void buildBox(const QString& title, bool pictureForm, QWidget* middle);

    QString m_text;
};
