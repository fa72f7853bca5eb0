// Where a moved window lands so its title bar stays reachable, over made-up screen layouts.
#include "screens/widgets/TitleBarSnap.h"
#include "support/CaseLabel.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

constexpr int kBody = 560;
// A 1920 x 1080 screen with a 40-pixel panel at the bottom, and one to its right with a tall panel.
const TitleBarSnap::Screen kLeft { QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040) };
const TitleBarSnap::Screen kRight { QRect(1920, 0, 1280, 800), QRect(1920, 0, 1280, 480) };

struct SnapCase
{
    const char* label;
    QRect window;
    QList<TitleBarSnap::Screen> screens;
    int primary;
    std::optional<QPoint> position;
};

void PrintTo(const SnapCase& c, std::ostream* out)
{
    *out << c.label;
}

class Snap : public testing::TestWithParam<SnapCase>
{
};

TEST_P(Snap, TitleBarEndsNoLowerThanTheUsableBottom)
{
    const SnapCase& c = GetParam();
    EXPECT_EQ(TitleBarSnap::position(c.window, kBody, c.screens, c.primary), c.position);
}

// A window 800 x 600 whose title bar is its top 40 pixels: it may end at y 1040 on kLeft, 480 on kRight.
INSTANTIATE_TEST_SUITE_P(Layouts, Snap,
    testing::Values(SnapCase { "inside_stays", QRect(100, 100, 800, 600), { kLeft }, 0, QPoint(100, 100) },
        SnapCase { "title_bar_on_the_edge_stays", QRect(100, 1000, 800, 600), { kLeft }, 0, QPoint(100, 1000) },
        SnapCase { "one_row_lower_snaps", QRect(100, 1001, 800, 600), { kLeft }, 0, QPoint(100, 1000) },
        SnapCase { "far_below_snaps_x_kept", QRect(-300, 5000, 800, 600), { kLeft }, 0, QPoint(-300, 1000) },
        SnapCase { "above_the_top_is_left_alone", QRect(100, -400, 800, 600), { kLeft }, 0, QPoint(100, -400) },
        // The top-left corner is on kLeft, where nothing would move.
        SnapCase { "centre_decides_first", QRect(1700, 450, 800, 600), { kLeft, kRight }, 0, QPoint(1700, 440) },
        SnapCase { "then_the_top_left_corner", QRect(3000, 500, 800, 600), { kLeft, kRight }, 0, QPoint(3000, 440) },
        // Only the top-right corner is on a screen; the primary would give 440.
        SnapCase { "then_the_top_right_corner", QRect(-700, 1050, 800, 600), { kRight, kLeft }, 0, QPoint(-700, 1000) },
        SnapCase { "nowhere_uses_the_primary", QRect(5000, 5000, 800, 600), { kLeft, kRight }, 1, QPoint(5000, 440) },
        SnapCase { "nowhere_no_primary_uses_the_first", QRect(5000, 5000, 800, 600), { kRight, kLeft }, -1,
            QPoint(5000, 440) },
        SnapCase { "no_screen_at_all", QRect(100, 100, 800, 600), {}, -1, std::nullopt }),
    CaseLabel());

} // namespace
