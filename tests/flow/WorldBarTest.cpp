// A world bar stretches its fill to the slider's value, anchored at its left end.
#include <gtest/gtest.h>

#include "flow/WorldBar.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::WorldBar;
using es::test::TestWorld;

namespace {

// The fill is 10 wide and centred on the bar when full, so it spans -5 to 5 and its left end
// belongs at world x -5. The bar's own offset is vertical only and does not affect that.
class WorldBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        enemy = world.Create("Knight");
        GameObject* bar = world.Create("HealthBar", enemy);
        bar->transform().SetLocalPosition({0.0f, 12.0f, 0.0f});
        slider = bar->AddComponent<Slider>();
        worldBar = bar->AddComponent<WorldBar>();
        GameObject* fillObject = world.Create("Fill", bar);
        fill = fillObject->AddComponent<SpriteRenderer>();
        fill->size = {10.0f, 1.5f, 0.0f};
        worldBar->fill = fill;
        // The width at a full slider; the fill's current width is this times the slider's share.
        worldBar->width = 10.0f;
    }

    /// World x of the fill's left edge.
    float LeftEdge() const { return fill->gameObject().transform().position().x - 0.5f * fill->size.x; }

    TestWorld world;
    GameObject* enemy = nullptr;
    Slider* slider = nullptr;
    WorldBar* worldBar = nullptr;
    SpriteRenderer* fill = nullptr;
};

// Keeping the left end still means moving the centre as the width shrinks. At 0.25 the width is
// 2.5 and the centre sits at -3.75, so the edge is -3.75 - 1.25 = -5.
TEST_F(WorldBarTest, StretchesTheFillToTheValueFromTheLeftEnd) {
    struct Case {
        float value;
        float width;
    };
    for (Case c : {Case{1.0f, 10.0f}, Case{0.5f, 5.0f}, Case{0.25f, 2.5f}, Case{0.0f, 0.0f}}) {
        slider->SetValue(c.value);
        world.Step();
        EXPECT_FLOAT_EQ(fill->size.x, c.width) << "value " << c.value;
        EXPECT_FLOAT_EQ(fill->size.y, 1.5f) << "the height stays as authored";
        EXPECT_FLOAT_EQ(LeftEdge(), -5.0f) << "value " << c.value;
    }
}

TEST_F(WorldBarTest, StaysAnchoredOnTheLeftWhenTheEnemyTurnsRound) {
    // A negative x scale on the parent flips local positions, so a local centre of -2.5 would land
    // at world 2.5, on the wrong end.
    enemy->transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    slider->SetValue(0.5f);
    world.Step();
    // Mirrored, the fill's centre sits at world -2.5 and it spans -5 .. 0.
    EXPECT_FLOAT_EQ(fill->gameObject().transform().position().x, -2.5f);
}

TEST_F(WorldBarTest, ShowsTheSlidersShareOfItsOwnRange) {
    slider->minValue = 0.0f;
    slider->maxValue = 200.0f;
    slider->SetValue(50.0f);
    world.Step();
    // 50 in a range of 0 to 200 is a share of 0.25, and 0.25 of the width 10 is 2.5.
    EXPECT_FLOAT_EQ(fill->size.x, 2.5f);
}

}  // namespace
