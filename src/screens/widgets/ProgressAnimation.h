#pragma once

// The progress animation as a label. Its movie runs only while the label is on screen and its owner wants it:
// a running movie wakes the program for every frame and repaints, seen or not.
#include <QLabel>

class QMovie;

class ProgressAnimation : public QLabel
{
    Q_OBJECT
public:
    static constexpr const char* kFile = ":/res/ic_Progress.gif";

    explicit ProgressAnimation(QWidget* parent = nullptr);

    // Whether it is wanted at all (true at first); a label not wanted is hidden and still.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isRunning() const;
    QMovie* animation() const { return m_movie; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QMovie* m_movie = nullptr;
    bool m_active = true;
};
