/*
 * Helpers for screen and sound capture tests: a fixed test picture, an override-redirect X window
 * that shows it, a pixel comparison of a captured RGBA frame against it, and a sine tone played
 * into the null sink through pacat. The window draws only after its first Expose. redraw() moves
 * the pointer to the screen's far corner, and regionShows also skips a square around the reported
 * pointer position.
 */
#include "support/ScreenAndTone.h"

#include "support/CaptureFakes.h"

#include <QProcess>
#include <QRect>
#include <cmath>
#include <cstdint>
// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

QImage knownPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pixel is a fixed function of x and y: (10, 2) gives red 32, green 8, blue 11.
            image.setPixel(x, y, qRgb((x * 3 + y) & 0xFF, (x ^ y) & 0xFF, (y * 5 + x / 7) & 0xFF));
        }
    }
    return image;
}

PictureWindow::PictureWindow(const QImage& picture, int left, int top)
    : picture_(picture)
{
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) {
        return;
    }
    XSetWindowAttributes attributes {};
    // Override-redirect keeps a window manager from moving or decorating the window, so it lands
    // at left, top.
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask;
    window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), left, top, picture.width(), picture.height(), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(dpy_, window_);
    // XSync makes sure the map request has reached the server before show() waits for Expose.
    XSync(dpy_, False);
}

PictureWindow::~PictureWindow()
{
    if (dpy_) {
        XDestroyWindow(dpy_, window_);
        XCloseDisplay(dpy_);
    }
}

bool PictureWindow::show()
{
    if (!dpy_) {
        return false;
    }
    XEvent event;
    // Draws only after the first Expose, because content drawn before the window is shown is not
    // kept.
    const bool exposed = capturetest::waitUntil([&] { return XCheckTypedWindowEvent(dpy_, window_, Expose, &event); });
    if (exposed) {
        redraw();
    }
    return exposed;
}

void PictureWindow::redraw()
{
    XRaiseWindow(dpy_, window_);
    XWarpPointer(
        dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, DisplayWidth(dpy_, 0) - 1, DisplayHeight(dpy_, 0) - 1);
    // The XImage borrows the QImage's RGB32 rows: 32 bits per pixel, depth 24 and the QImage's
    // stride.
    XImage* image = XCreateImage(dpy_, DefaultVisual(dpy_, DefaultScreen(dpy_)), 24, ZPixmap, 0,
        reinterpret_cast<char*>(const_cast<uchar*>(picture_.constBits())), picture_.width(), picture_.height(), 32,
        picture_.bytesPerLine());
    GC gc = XCreateGC(dpy_, window_, 0, nullptr);
    XPutImage(dpy_, window_, gc, image, 0, 0, 0, 0, picture_.width(), picture_.height());
    XSync(dpy_, False);
    XFreeGC(dpy_, gc);
    image->data = nullptr; // owned by the QImage
    XDestroyImage(image);
}

QPoint PictureWindow::pointer() const
{
    Window root = 0;
    Window child = 0;
    int x = -1000;
    int y = -1000;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &x, &y, &windowX, &windowY, &buttons);
    return QPoint(x, y);
}

bool regionShows(
    const std::vector<char>& rgba, int frameWidth, const QImage& picture, int left, int top, QPoint pointer)
{
    constexpr int kPointerReach = 64;
    // Pixels within 64 of the pointer on either axis are skipped, so a cursor drawn into the frame
    // there does not fail the match.
    const QRect pointerArea(
        pointer.x() - kPointerReach, pointer.y() - kPointerReach, 2 * kPointerReach, 2 * kPointerReach);
    for (int y = 0; y < picture.height(); ++y) {
        // The frame is frameWidth pixels of 4 bytes each: with top 10, y 0, frameWidth 100 and
        // left 5, the row starts at byte (1000 + 5) × 4 = 4020.
        const auto* row
            = reinterpret_cast<const uint8_t*>(rgba.data()) + (static_cast<size_t>(top + y) * frameWidth + left) * 4;
        const auto* expected = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (pointerArea.contains(left + x, top + y)) {
                continue;
            }
            const uint8_t* p = row + x * 4;
            // Bytes are in R, G, B, A order, and alpha must be fully opaque.
            if (p[0] != qRed(expected[x]) || p[1] != qGreen(expected[x]) || p[2] != qBlue(expected[x]) || p[3] != 255) {
                return false;
            }
        }
    }
    return true;
}

QByteArray toneBytes(int frequencyHz, int seconds)
{
    constexpr int kRate = 44100;
    // Two bytes per mono 16-bit sample: 2 seconds at 44100 Hz is 176400 bytes.
    QByteArray tone(kRate * seconds * 2, Qt::Uninitialized);
    auto* samples = reinterpret_cast<int16_t*>(tone.data());
    for (int i = 0; i < kRate * seconds; ++i) {
        // Peak 12000, well below the 16-bit limit of 32767, so the sine never clips.
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * frequencyHz * i / kRate));
    }
    return tone;
}

void playIntoTheNullSink(QProcess* player)
{
    // pacat plays what it reads on standard input, so the tone bytes go there; its format, rate
    // and channel count match toneBytes.
    player->start(QStringLiteral("pacat"),
        { QStringLiteral("--playback"), QStringLiteral("--device=vsink"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=44100"), QStringLiteral("--channels=1") });
}
