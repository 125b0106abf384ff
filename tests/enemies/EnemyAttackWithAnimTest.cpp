// The melee pulse: each region dead for its period, then live for 0.05 s.
#include <gtest/gtest.h>

#include "enemies/EnemyAttackWithAnim.h"
#include "platform/physics/Collider2D.h"
#include "support/PulseLog.h"

using namespace es::platform;
using es::game::EnemyAttackWithAnim;
using es::test::PulseLog;
using es::test::TestWorld;

namespace {

// Frames of 1/128 s add up exactly, so the counts below do not drift.
constexpr float kDt = 1.0f / 128.0f;
// A delayed call lands in the first frame at or after its time: up to a frame late.
constexpr double kSlack = 1.5 * kDt;

class EnemyAttackWithAnimTest : public ::testing::Test {
  protected:
    EnemyAttackWithAnimTest() {
        GameObject* enemy = world.Create("Knight");
        pulse = enemy->AddComponent<EnemyAttackWithAnim>();
        attack = Region("Attack (1)", enemy);
        obstacle = Region("JumpTriggerObstacle", enemy);
        leap = Region("JumpTriggerPlayer", enemy);
    }

    BoxCollider2D* Region(const char* name, GameObject* parent) {
        auto* box = world.Create(name, parent)->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        return box;
    }

    void Wire(bool withJumps = true) {
        pulse->attackTrigger = attack;
        if (withJumps) {
            pulse->JumgTriggerObstacle = obstacle;
            pulse->JumgTriggerPlayer = leap;
        }
    }

    /// Every spell lasts 0.05 s and the gaps between spells are `period`, the first one counted from Start.
    static void ExpectPulses(const PulseLog& log, double start, float period, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_GE(log.spells().size(), 2u);
        double deadSince = start;
        for (const PulseLog::Spell& s : log.spells()) {
            if (s.off < 0.0) break;
            EXPECT_NEAR(s.on - deadSince, period, kSlack);
            EXPECT_NEAR(s.off - s.on, EnemyAttackWithAnim::kLiveTime, kSlack);
            deadSince = s.off;
        }
    }

    TestWorld world;
    EnemyAttackWithAnim* pulse = nullptr;
    BoxCollider2D* attack = nullptr;
    BoxCollider2D* obstacle = nullptr;
    BoxCollider2D* leap = nullptr;
};

TEST_F(EnemyAttackWithAnimTest, EachRegionIsDeadForItsPeriodThenLiveForFiftyMilliseconds) {
    Wire();
    PulseLog attackLog(*attack), obstacleLog(*obstacle), leapLog(*leap);
    world.Step(1, kDt);  // Start: every region goes dead
    const double start = world.engine().time().time;
    EXPECT_FALSE(attack->enabled());
    EXPECT_FALSE(obstacle->enabled());
    EXPECT_FALSE(leap->enabled());

    es::test::StepAndSample(world, 4.4f, kDt, {&attackLog, &obstacleLog, &leapLog});

    struct Row {
        const PulseLog& log;
        float period;
        size_t spells;
        const char* what;
    };
    for (const Row& row : {Row{attackLog, 1.0f, 4, "attack"}, Row{obstacleLog, 0.3f, 12, "obstacle jump"},
                           Row{leapLog, 1.0f, 4, "heroine jump"}}) {
        EXPECT_EQ(row.log.spells().size(), row.spells) << row.what;
        ExpectPulses(row.log, start, row.period, row.what);
    }
}

TEST_F(EnemyAttackWithAnimTest, AbsentJumpRegionsNeverStartTheirCycles) {
    Wire(/*withJumps=*/false);
    world.Step(1, kDt);
    EXPECT_TRUE(pulse->IsInvoking("ColliderTrue"));
    EXPECT_FALSE(pulse->IsInvoking("ColliderJumpObstacleTrue"));
    EXPECT_FALSE(pulse->IsInvoking("ColliderJumpPlayerTrue"));
    world.StepSeconds(3.0f, kDt);
    EXPECT_TRUE(obstacle->enabled());
    EXPECT_TRUE(leap->enabled());
}

TEST_F(EnemyAttackWithAnimTest, UpdateSpeedHalvesEveryPeriodFromTheNextDeadStepOn) {
    Wire();
    PulseLog log(*attack);
    world.Step(1, kDt);
    es::test::StepAndSample(world, 1.3f, kDt, {&log});
    ASSERT_EQ(log.spells().size(), 1u);

    pulse->UpdateSpeed();
    EXPECT_FLOAT_EQ(pulse->attackCd, 0.5f);
    EXPECT_FLOAT_EQ(pulse->JumpObstacleCd, 0.15f);
    EXPECT_FLOAT_EQ(pulse->JumpPlayerCd, 0.5f);

    es::test::StepAndSample(world, 2.0f, kDt, {&log});
    const auto& s = log.spells();
    ASSERT_GE(s.size(), 4u);
    // The gap already under way keeps its second; the next ones are half a second.
    EXPECT_NEAR(s[1].on - s[0].off, 1.0, kSlack);
    EXPECT_NEAR(s[2].on - s[1].off, 0.5, kSlack);
    EXPECT_NEAR(s[3].on - s[2].off, 0.5, kSlack);
}

}  // namespace
