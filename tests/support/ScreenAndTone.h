#pragma once

// What capture tests put on the test X server and into the test sound server, and how they recognise it in
// what was captured.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <vector>

class QProcess;
typedef struct _XDisplay Display;

// A picture with a distinct colour at every pixel of its first rows and hard edges everywhere.
QImage knownPicture(int width, int height);

// A borderless X window showing the picture at a fixed place. Plain Xlib keeps the test free of the desktop
// services a toolkit window would start.
class PictureWindow
{
public:
    PictureWindow(const QImage& picture, int left, int top);
    ~PictureWindow();
    PictureWindow(const PictureWindow&) = delete;
    PictureWindow& operator=(const PictureWindow&) = delete;

    // Waits for the window to be shown, then draws the picture into it.
    bool show();
    // Raises the window and draws the picture again, in case another window came over it.
    void redraw();
    // Where the pointer is; it is drawn into captured frames. Other tests share the server, so it stays put.
    QPoint pointer() const;

private:
    QImage picture_;
    Display* dpy_ = nullptr;
    unsigned long window_ = 0;
};

// Compares an RGBA frame with the picture placed at (left, top), except where the pointer may be drawn.
bool regionShows(
    const std::vector<char>& rgba, int frameWidth, const QImage& picture, int left, int top, QPoint pointer);

// 16-bit mono 44100 Hz sine samples.
QByteArray toneBytes(int frequencyHz, int seconds);
// Starts pacat playing 16-bit mono 44100 Hz from standard input into the null sink.
void playIntoTheNullSink(QProcess* player);
