#include <gtest/gtest.h>

#include <cmath>

#include "frontend/Viewport.h"
#include "platform/ui/Ui.h"

namespace es::frontend {
namespace {

using platform::Vec2;

TEST(Viewport, CanvasMatchesTheInterfaceReferenceScreen) {
    EXPECT_EQ(Viewport::kCanvasWidth, platform::kCanvasWidth);
    EXPECT_EQ(Viewport::kCanvasHeight, platform::kCanvasHeight);
}

TEST(Viewport, LetterboxKeepsSixteenByNineCentred) {
    struct {
        int w, h;
        PixelRect expected;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},    // exact
        {1920, 800, {249, 0, 1422, 800}},  // too wide: bars left and right
        {800, 800, {0, 175, 800, 450}},    // square: bars top and bottom
        {720, 1280, {0, 437, 720, 405}},   // portrait phone
        {0, 0, {0, 0, 1, 1}},              // a minimised window does not divide by zero
    };
    for (const auto& c : cases) {
        const PixelRect r = Viewport::Letterbox(c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " gave " << r.x << "," << r.y << " " << r.w << "x"
                                 << r.h;
    }
}

TEST(Viewport, WorldFollowsTheCameraWithYUp) {
    // Orthographic size 5: the view is 10 units high, so 72 pixels a unit at 720 pixels.
    const Viewport v({0, 0, 1280, 720}, {10.0f, 5.0f}, 5.0f);
    EXPECT_FLOAT_EQ(v.pixelsPerUnit(), 72.0f);
    EXPECT_EQ(v.WorldToScreen({10.0f, 5.0f}), Vec2(640.0f, 360.0f));
    EXPECT_EQ(v.WorldToScreen({11.0f, 5.0f}), Vec2(712.0f, 360.0f));
    EXPECT_EQ(v.WorldToScreen({10.0f, 6.0f}), Vec2(640.0f, 288.0f));
    const Vec2 back = v.ScreenToWorld(v.WorldToScreen({3.5f, -2.25f}));
    EXPECT_NEAR(back.x, 3.5f, 1e-4f);
    EXPECT_NEAR(back.y, -2.25f, 1e-4f);
}

TEST(Viewport, CanvasMapsOntoTheLetterboxedArea) {
    // A pillarboxed picture 1440 pixels wide: 0.75 pixels per canvas unit.
    const Viewport v({240, 0, 1440, 810}, {}, 5.0f);
    EXPECT_EQ(v.CanvasToScreen({0.0f, 0.0f}), Vec2(240.0f, 810.0f));  // bottom-left
    EXPECT_EQ(v.CanvasToScreen({1920.0f, 1080.0f}), Vec2(1680.0f, 0.0f));
    EXPECT_EQ(v.CanvasRectToScreen(0.0f, 0.0f, 960.0f, 540.0f), (PixelRect{240, 405, 720, 405}));
    EXPECT_EQ(v.ScreenToCanvas({960.0f, 405.0f}), Vec2(960.0f, 540.0f));
    EXPECT_FALSE(v.Contains({100.0f, 400.0f}));  // in the bar
    EXPECT_TRUE(v.Contains({300.0f, 400.0f}));
}

TEST(Viewport, CameraWithoutSizeStillGivesAFiniteScale) {
    for (float size : {0.0f, -3.0f}) {
        const Viewport v({0, 0, 1280, 720}, {}, size);
        EXPECT_TRUE(std::isfinite(v.pixelsPerUnit()));
        EXPECT_GT(v.pixelsPerUnit(), 0.0f);
    }
}

}  // namespace
}  // namespace es::frontend
