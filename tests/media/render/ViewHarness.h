#pragma once

#include "I420TestFrame.h"
#include "media/render/YUVOpenGLWidget.h"
#include "media/render/videoStreamListener.h"
#include "support/LeakTrackingPause.h"

#include <QSurfaceFormat>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// No session bus in the test environment: Qt's accessibility bridge must not try to start one. Set while the
// program has one thread, before the application object exists.
[[maybe_unused]] inline const bool kNoSessionBus
    = qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ostreva-test-bus");

// A stream view inside a shown window on the test X server, fed through its own stream listener.
class ViewHarness
{
public:
    static constexpr int kWaitMs = 10000;

    // The program asks for a 3.3 core context at start-up; the tests do the same before any view exists.
    static void useCoreProfile()
    {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        QSurfaceFormat::setDefaultFormat(format);
    }

    explicit ViewHarness(bool mirrorControl, QSize viewSize = QSize())
    {
        useCoreProfile();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = mirrorControl ? new YUVOpenGLWidget(true, window.get()) : new YUVOpenGLWidget(window.get());
        if (viewSize.isValid()) {
            view->setFixedSize(viewSize);
        }
        layout->addWidget(view);
        LeakTrackingPause scope;
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get(), kWaitMs);
        // The first paint creates the view's own context.
        view->grabFramebuffer();
        view->videoListener()->startListening();
    }

    // Hands a frame to the view's listener on this thread and lets the view take it.
    bool deliver(const I420TestFrame& frame)
    {
        const bool taken = view->videoListener()->storeFrame(frame.width, frame.height, frame.y.data(), frame.u.data(),
            frame.v.data(), long(frame.y.size()), long(frame.u.size()), long(frame.v.size()));
        QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
        return taken;
    }

    QImage grab() { return view->grabFramebuffer(); }

    std::unique_ptr<QWidget> window;
    YUVOpenGLWidget* view = nullptr;
    bool exposed = false;
};
