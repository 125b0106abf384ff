// The stand-alone enemy: its steady regeneration (and the step that lifts it just
// past full health), the clamp of a hit, being switched off at zero health with
// its health restored, and its approach and shield.
#include <gtest/gtest.h>

#include "enemies/Enemy1.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::Enemy1;
using es::test::TestWorld;

namespace {

constexpr float kDt = 0.05f;  // two frames to a regeneration step

class Enemy1Test : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* go = world.Create("Enemy1");
        enemy = go->AddComponent<Enemy1>();
        enemy->maxhealth = 10.0f;
        enemy->currenthealth = 10.0f;
        bar = world.Create("HealthBar", go);
        enemy->healthBar1 = bar;
        enemy->healthFill = bar->AddComponent<Slider>();
        shield = world.Create("Shield", go);
        shield->SetActive(false);
        enemy->Activator = shield;
        partner = world.Create("Partner");
        enemy->lol = partner;
        target = world.Create("Target");
        target->transform().SetPosition({100.0f, 0.0f, 0.0f});
        enemy->target = target;
    }

    TestWorld world;
    Enemy1* enemy = nullptr;
    GameObject* bar = nullptr;
    GameObject* shield = nullptr;
    GameObject* partner = nullptr;
    GameObject* target = nullptr;
};

TEST_F(Enemy1Test, RegeneratesAStepEveryTenthOfASecondAndOneStepPastFullHealth) {
    enemy->ChangeHealth(-5.0f);
    world.Step(1, kDt);
    EXPECT_TRUE(bar->activeSelf());
    world.Step(20, kDt);  // one second: ten steps of 0.33
    EXPECT_NEAR(enemy->currenthealth, 5.0f + 3.3f, 0.34f);

    world.StepSeconds(2.0f, kDt);
    // The step taken at or just below full health lifts it over; then it stops.
    EXPECT_GT(enemy->currenthealth, 10.0f);
    EXPECT_LE(enemy->currenthealth, 10.0f + enemy->regenRate);
    const float over = enemy->currenthealth;
    world.StepSeconds(1.0f, kDt);
    EXPECT_FLOAT_EQ(enemy->currenthealth, over);
    EXPECT_FALSE(bar->activeSelf());
}

TEST_F(Enemy1Test, AHitBeyondItsHealthSwitchesItOffAtItsNextUpdateWithItsHealthRestored) {
    world.Step(1, kDt);
    enemy->ChangeHealth(-50.0f);
    EXPECT_FLOAT_EQ(enemy->currenthealth, 0.0f);
    EXPECT_FLOAT_EQ(enemy->healthFill->value(), 0.0f);
    world.Step(1, kDt);
    EXPECT_FALSE(enemy->gameObject().activeSelf());
    EXPECT_FALSE(partner->activeSelf());
    EXPECT_FLOAT_EQ(enemy->currenthealth, 10.0f);

    // Switched on again, it is back at full health.
    enemy->gameObject().SetActive(true);
    world.Step(1, kDt);
    EXPECT_TRUE(enemy->gameObject().activeSelf());
    EXPECT_GE(enemy->currenthealth, 10.0f);
    enemy->ChangeHealth(100.0f);
    EXPECT_FLOAT_EQ(enemy->currenthealth, 10.0f);
}

TEST_F(Enemy1Test, ApproachesOnlyWithinRangeAndRaisesItsShieldUpClose) {
    world.Step(5, kDt);
    EXPECT_EQ(enemy->transform().position(), (Vec3{}));  // 100 away: out of range

    target->transform().SetPosition({-20.0f, 0.0f, 0.0f});
    world.Step(20, kDt);  // one second at 3 units a second
    EXPECT_NEAR(enemy->transform().position().x, -3.0f, 0.01f);
    EXPECT_FLOAT_EQ(enemy->transform().rotation().y, 180.0f);  // it faces the target on its left
    EXPECT_FALSE(shield->activeSelf());

    target->transform().SetPosition({-4.0f, 0.0f, 0.0f});
    world.Step(1, kDt);
    EXPECT_TRUE(shield->activeSelf());
    target->transform().SetPosition({100.0f, 0.0f, 0.0f});
    world.StepSeconds(0.9f, kDt);
    EXPECT_TRUE(shield->activeSelf());
    world.StepSeconds(0.2f, kDt);  // a second after the target was last close
    EXPECT_FALSE(shield->activeSelf());
}

}  // namespace
