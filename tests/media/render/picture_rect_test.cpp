// The one place that says where the picture sits in its view; drawing and pointer mapping both read it.
#include "media/render/PictureRect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// One case holds the picture and view sizes, the device pixel ratio, and the expected rectangle in
// logical and in device pixels.
struct FitCase
{
    const char* name;
    QSize picture;
    QSize view;
    qreal ratio;
    QRectF logical;
    QRect device;
};

constexpr double kLogicalTolerance = 1e-3;

class PictureRectFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(PictureRectFit, PlacesThePictureInBothPixelSpaces)
{
    const FitCase& c = GetParam();
    const PictureRect shown = PictureRect::fit(c.picture, c.view, c.ratio);
    EXPECT_EQ(shown.device, c.device);
    // Logical edges are compared within a tolerance because expected values such as OddSizes'
    // 6.90070 are rounded decimals.
    EXPECT_NEAR(shown.logical.x(), c.logical.x(), kLogicalTolerance);
    EXPECT_NEAR(shown.logical.y(), c.logical.y(), kLogicalTolerance);
    EXPECT_NEAR(shown.logical.width(), c.logical.width(), kLogicalTolerance);
    EXPECT_NEAR(shown.logical.height(), c.logical.height(), kLogicalTolerance);
    // For an empty result only emptiness is checked, since an empty rectangle has no edges to
    // compare.
    if (shown.isEmpty()) {
        EXPECT_TRUE(c.device.isEmpty());
        return;
    }
    // Drawing and pointer mapping may differ by rounding only: never by more than one device pixel.
    EXPECT_LE(std::abs(shown.logical.x() * c.ratio - shown.device.x()), 1.0);
    EXPECT_LE(std::abs(shown.logical.y() * c.ratio - shown.device.y()), 1.0);
    EXPECT_LE(std::abs(shown.logical.width() * c.ratio - shown.device.width()), 1.0);
    EXPECT_LE(std::abs(shown.logical.height() * c.ratio - shown.device.height()), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureRectFit,
    ::testing::Values(FitCase { "WidePictureInFourByThree", { 1920, 1080 }, { 640, 480 }, 1.0, { 0, 60, 640, 360 },
                          { 0, 60, 640, 360 } },
        FitCase { "TallPictureInWideView", { 1080, 1920 }, { 640, 360 }, 1.0, { 218.75, 0, 202.5, 360 },
            { 219, 0, 202, 360 } },
        FitCase {
            "SameAspectFillsTheView", { 1920, 1080 }, { 1280, 720 }, 1.0, { 0, 0, 1280, 720 }, { 0, 0, 1280, 720 } },
        FitCase { "OddSizes", { 1279, 719 }, { 333, 201 }, 1.0, { 0, 6.90070, 333, 187.19859 }, { 0, 7, 333, 187 } },
        FitCase { "RatioOneAndAHalf", { 1920, 1080 }, { 640, 480 }, 1.5, { 0, 60, 640, 360 }, { 0, 90, 960, 540 } },
        FitCase { "TallPictureAtRatioOneAndAHalf", { 1080, 1920 }, { 640, 360 }, 1.5, { 218.75, 0, 202.5, 360 },
            { 328, 0, 303, 540 } },
        FitCase { "ZeroPicture", { 0, 0 }, { 640, 360 }, 1.0, {}, {} },
        FitCase { "ZeroWidthView", { 1920, 1080 }, { 0, 360 }, 1.0, {}, {} },
        FitCase { "ZeroHeightView", { 1920, 1080 }, { 640, 0 }, 1.0, {}, {} },
        FitCase { "ZeroRatio", { 1920, 1080 }, { 640, 360 }, 0.0, {}, {} }),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

} // namespace
