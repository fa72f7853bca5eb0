#pragma once

#include "support/TestProcess.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

// The user's home (and so the desktop), empty for the life of the object. HOME and XDG_CONFIG_HOME point at a
// folder of the test process's own from before the application object exists (the environment must not change
// once threads run), unless a test file of the program chose a home of its own before main; this empties the
// home on both ends.
class DesktopSandbox
{
public:
    DesktopSandbox()
    {
        EXPECT_TRUE(private_) << "HOME is set before the application object: run under the shared test main";
        empty();
    }
    ~DesktopSandbox() { empty(); }

    QDir screenshots() const { return QDir(home_ + "/Desktop/ScreenShot"); }

    static void pointBeforeApplication()
    {
        if (TestProcess::changedSinceStart("HOME")) {
            return;
        }
        const QString home = TestProcess::folder(kFolder);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    }

private:
    static constexpr const char* kFolder = "desktop-home";

    void empty() const
    {
        // Never the user's own home.
        if (!private_) {
            return;
        }
        QDir(home_).removeRecursively();
        QDir().mkpath(home_);
    }

    bool private_ = TestProcess::prepared() && TestProcess::changedSinceStart("HOME");
    QString home_ = QString::fromLocal8Bit(qgetenv("HOME"));
};

[[maybe_unused]] inline const bool kDesktopSandboxPointed
    = TestProcess::beforeApplication(&DesktopSandbox::pointBeforeApplication);

// A small PNG picture, as a receiver would send its screenshot.
inline QByteArray screenshotPng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
