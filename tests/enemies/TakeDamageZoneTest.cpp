// A boss's region that is live and dead in turn and bobs between two heights.
#include <gtest/gtest.h>

#include "enemies/TakeDamageZone.h"
#include "platform/physics/Collider2D.h"
#include "support/PulseLog.h"

using namespace es::platform;
using es::game::TakeDamageZone;
using es::test::PulseLog;
using es::test::TestWorld;

namespace {

// A step of 1/128 s is exact in binary, so adding up steps brings no rounding drift into the
// measured periods.
constexpr float kDt = 1.0f / 128.0f;
// A switch is only noticed at a step, so a measured period can be off by about one step; the half
// step more absorbs rounding.
constexpr double kSlack = 1.5 * kDt;

class TakeDamageZoneTest : public ::testing::Test {
  protected:
    TakeDamageZoneTest() {
        GameObject* go = world.Create("Attack (1)");
        go->transform().SetPosition({4.0f, 2.0f, 0.0f});
        box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        zone = go->AddComponent<TakeDamageZone>();
        zone->TakeEvery = 0.5f;
    }
    float Height() const { return zone->transform().position().y; }

    TestWorld world;
    BoxCollider2D* box = nullptr;
    TakeDamageZone* zone = nullptr;
};

TEST_F(TakeDamageZoneTest, AlternatesLiveAndDeadEveryPeriodOneHundredthHigherWhileLive) {
    world.Step(1, kDt);
    // The test never assigns col; the zone has to pick up the collider on its own object.
    EXPECT_EQ(zone->col.get(), box);
    // Live from the start; the first switch raises it and keeps it live.
    world.StepSeconds(0.6f, kDt);
    EXPECT_TRUE(box->enabled());
    EXPECT_NEAR(Height(), 2.01f, 1e-5f);

    // Logging begins while the region is already live, so the first spell's start is not a real
    // switch. The loop below therefore measures from the first spell's end onward.
    PulseLog log(*box);
    log.Sample(world.engine().time().time);
    // The total reaches about 1.1 s, past the second switch at 1 s, which turns the region off and
    // lowers it back to 2.
    es::test::StepAndSample(world, 0.5f, kDt, {&log});
    EXPECT_FALSE(box->enabled());
    EXPECT_NEAR(Height(), 2.0f, 1e-5f);

    es::test::StepAndSample(world, 2.0f, kDt, {&log});
    const auto& s = log.spells();
    ASSERT_GE(s.size(), 2u);
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        EXPECT_NEAR(s[i + 1].on - s[i].off, 0.5, kSlack);
        // The last spell may still be running when sampling stops, and then it has no end to
        // measure.
        if (s[i + 1].off > 0.0) {
            EXPECT_NEAR(s[i + 1].off - s[i + 1].on, 0.5, kSlack);
        }
    }
}

TEST_F(TakeDamageZoneTest, UpdateSpeedHalvesThePeriodFromTheNextSwitchOn) {
    world.Step(1, kDt);
    // The zone has already started with the period of 0.5 s, so the first live spell is not
    // measured. From its end on, both the dead gap and the next live spell must last 0.25 s.
    zone->UpdateSpeed();
    EXPECT_FLOAT_EQ(zone->TakeEvery, 0.25f);
    PulseLog log(*box);
    es::test::StepAndSample(world, 2.0f, kDt, {&log});
    const auto& s = log.spells();
    ASSERT_GE(s.size(), 2u);
    EXPECT_NEAR(s[1].on - s[0].off, 0.25, kSlack);
    EXPECT_NEAR(s[1].off - s[1].on, 0.25, kSlack);
}

}  // namespace
