#pragma once

// A plain X client for process tests: finds another program's top-level window and clicks it through XTest.
#include <QRect>
#include <QString>

struct _XDisplay;

class XClient
{
public:
    explicit XClient(const QString& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // A viewable top-level window whose name is `title`; 0 when there is none.
    unsigned long findWindow(const QString& title) const;
    // In device pixels, relative to the root window.
    QRect geometry(unsigned long window) const;
    QSize screenSize() const;
    // Whether the window asks the window manager to show it iconified (its WM_HINTS initial state).
    bool asksToBeIconic(unsigned long window) const;
    // Moves the pointer to `position` (root coordinates) and clicks the left button there.
    void click(QPoint position) const;

private:
    _XDisplay* m_display = nullptr;
};
