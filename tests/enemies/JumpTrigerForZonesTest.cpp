// Zones that fling enemies up and sideways, live for a moment once per JumpCd.
#include <gtest/gtest.h>

#include "enemies/JumpTrigerForZones.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/PulseLog.h"

using namespace es::platform;
using es::game::JumpTrigerForZones;
using es::test::PulseLog;
using es::test::TestWorld;

namespace {

constexpr float kDt = 1.0f / 128.0f;
constexpr double kSlack = 1.5 * kDt;
// So heavy that one fling changes its vertical speed by exactly 1 unit/s and keeps it in the zone.
constexpr float kMass = 10000.0f;

class JumpTrigerForZonesTest : public ::testing::Test {
  protected:
    JumpTrigerForZonesTest() {
        GameObject* go = world.Create("JumpZone");
        box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {200.0f, 200.0f, 0.0f};
        zone = go->AddComponent<JumpTrigerForZones>();
    }

    Rigidbody2D* Standing(const char* tag) {
        GameObject* go = world.Create(tag);
        go->SetTag(tag);
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->gravityScale = 0.0f;
        rb->mass = kMass;
        go->AddComponent<BoxCollider2D>();
        return rb;
    }

    TestWorld world;
    BoxCollider2D* box = nullptr;
    JumpTrigerForZones* zone = nullptr;
};

TEST_F(JumpTrigerForZonesTest, LiveFiftyMillisecondsInEveryFiftyFive) {
    PulseLog log(*box);
    world.Step(1, kDt);
    EXPECT_EQ(zone->col.get(), box);
    const double start = world.engine().time().time;
    es::test::StepAndSample(world, 2.0f, kDt, {&log});
    ASSERT_EQ(log.spells().size(), 3u);
    double deadSince = start;
    for (const PulseLog::Spell& s : log.spells()) {
        EXPECT_NEAR(s.on - deadSince, 0.5, kSlack);
        EXPECT_NEAR(s.off - s.on, 0.05, kSlack);
        deadSince = s.off;
    }
}

struct FlingCase {
    const char* tag;
    bool forceLeft;
    float flings;  ///< pushes expected in two seconds
    float side;    ///< sign of the sideways push
};

class JumpTrigerForZonesFlingTest : public JumpTrigerForZonesTest,
                                    public ::testing::WithParamInterface<FlingCase> {};

TEST_P(JumpTrigerForZonesFlingTest, EnemyStandingInsideIsFlungAgainEachTimeTheZoneGoesLive) {
    const FlingCase c = GetParam();
    zone->forceLeft = c.forceLeft;
    Rigidbody2D* mob = Standing(c.tag);
    world.StepSeconds(2.0f, kDt);

    // Each fling: an impulse of 10000 up at once, then 5000 sideways for one 0.02 s step.
    EXPECT_NEAR(mob->velocity.y, c.flings * zone->forceUp / kMass, 1e-3f);
    EXPECT_NEAR(mob->velocity.x, c.side * c.flings * zone->forceSide * Time::kFixedDeltaTime / kMass, 1e-4f);
    EXPECT_EQ(zone->mobrb.get(), c.flings > 0.0f ? mob : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Zones, JumpTrigerForZonesFlingTest,
                         ::testing::Values(FlingCase{"Enemy", false, 3.0f, 1.0f},
                                           FlingCase{"Enemy", true, 3.0f, -1.0f},
                                           FlingCase{"Player", false, 0.0f, 0.0f},
                                           FlingCase{"Untagged", false, 0.0f, 0.0f}));

}  // namespace
