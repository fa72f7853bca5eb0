// With the Chinese translation loaded, the mirror control window is titled in Chinese. The translation is
// compiled from the source file here, so an entry that differs from the code shows up.
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "support/SourceChinese.h"

#include <gtest/gtest.h>

// No OpenGL for the window; set while the program has one thread, before the application object exists.
[[maybe_unused]] static const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

TEST(MirrorControlChinese, WindowTitle)
{
    SourceChinese chinese;
    ASSERT_EQ(chinese.install(), QString());
    MirrorControlWindow window;
    EXPECT_EQ(window.windowTitle().toStdString(), "镜像控制");
}
