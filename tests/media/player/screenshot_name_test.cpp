// Names of screenshots saved from the stream view.
#include "DesktopSandbox.h"
#include "media/render/YUVOpenGLWidget.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(ScreenshotName, ASecondShotInTheSameSecondGetsASuffix)
{
    DesktopSandbox desktop;
    // The name is a timestamp to the second with a .png extension; " (1)" may appear before the
    // extension when a file of that name already exists.
    const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d( \(1\))?\.png$)");
    // Retried when the clock crosses a second between the two names.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString first = YUVOpenGLWidget::generateFileName();
        ASSERT_TRUE(stamp.match(QFileInfo(first).fileName()).hasMatch()) << first.toStdString();
        EXPECT_EQ(QFileInfo(first).absolutePath(), desktop.screenshots().absolutePath());
        // Creating an empty file under the first name makes the next name collide with it, as long
        // as the second has not changed.
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const QString second = YUVOpenGLWidget::generateFileName();
        // Dropping the four characters of ".png" turns "X.png" into "X". A second name from the
        // same second must then be "X (1).png".
        const QString base = first.left(first.size() - 4);
        if (second.startsWith(base)) {
            EXPECT_EQ(second, base + " (1).png");
            return;
        }
    }
    FAIL() << "the clock kept moving on between two names";
}

} // namespace
