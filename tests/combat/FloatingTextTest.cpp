// Floating numbers: placed with an offset and a random jitter, removed after their time.
#include <gtest/gtest.h>

#include "combat/FloatingText.h"
#include "support/GameFixtures.h"

using namespace es::platform;
using es::game::FloatingText;
using es::test::TestWorld;

namespace {

// Each axis ends at start + Offset + jitter, where the jitter is -r + 2r * draw. With the default
// lift of 20, x is 10 + 0 + 2.5 = 12.5 and y is 5 + 20 - 1 = 24.
TEST(FloatingTextTest, LiftsByTheOffsetPlusAJitterOnEachAxis) {
    TestWorld world;
    GameObject* go = world.scene().Instantiate(es::test::FloatingTextTemplate("Text"), {10.0f, 5.0f, 0.0f},
                                               Rotation::Identity());
    auto* text = go->GetComponent<FloatingText>();
    text->RandomizeIntensity = {5.0f, 2.0f, 0.0f};
    // x: -5 + 10 * 0.75 = 2.5; y: -2 + 4 * 0.25 = -1; z: 0 whatever the draw.
    world.Script({0.75f, 0.25f, 0.6f});
    world.Step();
    // All three draws are used up, even the one for z, whose intensity is zero. Skipping it would
    // shift the random sequence for whatever draws next.
    EXPECT_EQ(world.random().Remaining(), 0u);
    Vec3 p = go->transform().position();
    EXPECT_FLOAT_EQ(p.x, 12.5f);
    EXPECT_FLOAT_EQ(p.y, 24.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

TEST(FloatingTextTest, RemovesItselfAfterItsTime) {
    TestWorld world;
    Ref<GameObject> go =
        world.scene().Instantiate(es::test::FloatingTextTemplate("Text"), {}, Rotation::Identity());
    // The time is set before the first frame, because the countdown starts there.
    go->GetComponent<FloatingText>()->DestroyTime = 1.0f;
    world.Step();  // created: the clock starts now
    world.StepSeconds(0.95f);
    EXPECT_NE(go.get(), nullptr);
    // Now 1.05 s have passed, so the checks lie 0.05 s on either side of the limit.
    world.StepSeconds(0.1f);
    EXPECT_EQ(go.get(), nullptr);
}

TEST(FloatingTextTest, DefaultsLiftTwentyUpWithAHorizontalJitter) {
    // Built outside any scene, so only the member initialisers are seen.
    FloatingText text;
    EXPECT_EQ(text.DestroyTime, 3.0f);
    EXPECT_EQ(text.Offset, (Vec3{0.0f, 20.0f, 0.0f}));
    EXPECT_EQ(text.RandomizeIntensity, (Vec3{5.0f, 0.0f, 0.0f}));
}

}  // namespace
