// The plain melee pulse: a second dead, a tenth of a second live.
#include <gtest/gtest.h>

#include "enemies/EnemyAttack.h"
#include "platform/physics/Collider2D.h"
#include "support/PulseLog.h"

using namespace es::platform;
using es::game::EnemyAttack;
using es::test::PulseLog;
using es::test::TestWorld;

namespace {

// A power of two, so the frame times add up without rounding.
constexpr float kDt = 1.0f / 128.0f;
// The region can only switch on a frame, so a measured time may be off by about one frame.
constexpr double kSlack = 1.5 * kDt;

TEST(EnemyAttackTest, RegionIsDeadOneSecondThenLiveATenthWhateverItsOtherFieldsSay) {
    TestWorld world;
    GameObject* enemy = world.Create("Knight");
    auto* box = world.Create("Attack (1)", enemy)->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    auto* attack = enemy->AddComponent<EnemyAttack>();
    attack->attackTrigger = box;
    attack->attackCd = 0.2f;  // not read by the pulse

    PulseLog log(*box);
    world.Step(1, kDt);
    const double start = world.engine().time().time;
    EXPECT_FALSE(box->enabled());
    // One period is 1.0 + 0.1 s. The third live spell ends at about 3.3 s and the fourth would
    // begin at 4.3 s, so 3.5 s holds exactly three complete ones.
    es::test::StepAndSample(world, 3.5f, kDt, {&log});

    ASSERT_EQ(log.spells().size(), 3u);
    double deadSince = start;
    for (const PulseLog::Spell& s : log.spells()) {
        EXPECT_NEAR(s.on - deadSince, 1.0, kSlack);
        EXPECT_NEAR(s.off - s.on, 0.1, kSlack);
        // Each dead time is measured from the last switch-off, so small errors do not add up.
        deadSince = s.off;
    }
}

}  // namespace
