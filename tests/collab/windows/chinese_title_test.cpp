// With the Chinese translation loaded, the mirror control window is titled in Chinese. The translation is
// compiled from the source file here, so an entry that differs from the code shows up.
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "support/SourceChinese.h"

#include <gtest/gtest.h>

TEST(MirrorControlChinese, WindowTitle)
{
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    SourceChinese chinese;
    ASSERT_EQ(chinese.install(), QString());
    MirrorControlWindow window;
    EXPECT_EQ(window.windowTitle().toStdString(), "镜像控制");
}
