// A ranged enemy's shooter: its cadence, its bursts, range, the controlled
// twin's choice of mark, and the walk switching the shooter off while the enemy
// backs away or is stunned.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "enemies/EnemyRangedAttack.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::EnemyRangedAttack;
using es::game::EnemyRangedAttackWhenControlled;
using es::test::EnemyParts;
using es::test::EnemyValues;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

/// A template whose every creation is noted with its game time.
struct ShotLog {
    TemplateRef Template(TestWorld& world) {
        auto times = this->times;
        Engine* engine = &world.engine();
        return MakeTemplate("Shot", [times, engine](Scene& scene) {
            times->push_back(engine->time().time);
            return scene.CreateObject("Shot");
        });
    }
    int Between(double from, double to) const {
        int n = 0;
        for (double t : *times) n += t > from && t <= to;
        return n;
    }
    std::shared_ptr<std::vector<double>> times = std::make_shared<std::vector<double>>();
};

class EnemyRangedAttackTest : public ::testing::Test {
  protected:
    GameObject* Heroine(float x) {
        GameObject* go = world.Create("Character");
        go->transform().SetPosition({x, 0.0f, 0.0f});
        return go;
    }
    /// A shooter on its own: an enemy object with an animator and the shooter child.
    template <class T>
    T* Shooter() {
        GameObject* enemy = world.Create("Enemy");
        anim = enemy->AddComponent<Animator>();
        auto* shooter = world.Create("RangedAttack", enemy)->AddComponent<T>();
        shooter->Projectile = shots.Template(world);
        return shooter;
    }

    TestWorld world;
    ShotLog shots;
    Animator* anim = nullptr;
};

}  // namespace

TEST_F(EnemyRangedAttackTest, FiresEveryTwoSecondsInRangeAndOutOfRangeTheCountStandsStill) {
    GameObject* heroine = Heroine(-15.0f);
    Shooter<EnemyRangedAttack>();
    world.StepSeconds(1.9f, kDt);
    EXPECT_EQ(shots.times->size(), 0u);
    world.StepSeconds(0.2f, kDt);
    EXPECT_EQ(shots.times->size(), 1u);
    EXPECT_EQ(anim->TriggerCount("Attacking"), 1);
    world.StepSeconds(2.0f, kDt);  // t = 4.1
    EXPECT_EQ(shots.times->size(), 2u);

    heroine->transform().SetPosition({-25.0f, 0.0f, 0.0f});  // beyond the 20 of its range
    world.StepSeconds(5.0f, kDt);
    EXPECT_EQ(shots.times->size(), 2u);
    heroine->transform().SetPosition({-20.0f, 0.0f, 0.0f});  // at the edge counts as in range
    world.StepSeconds(1.8f, kDt);
    EXPECT_EQ(shots.times->size(), 2u);
    world.StepSeconds(0.2f, kDt);
    EXPECT_EQ(shots.times->size(), 3u);  // the 0.1 s counted before she left was kept
}

TEST_F(EnemyRangedAttackTest, BoostedShooterBurstsAfterFivePeriodsAndWithholdsItsOrdinaryShots) {
    Heroine(10.0f);
    Shooter<EnemyRangedAttack>()->BoostedAttack = true;
    world.StepSeconds(25.0f, kDt);
    const std::vector<double>& t = *shots.times;
    // Ordinary shots at 2, 4, 6 and 8 s (a period is whole frames: 2.02 s at 50 frames a second).
    EXPECT_EQ(shots.Between(0.0, 10.0), 4);
    // From 10 s a burst: a shot every 0.2 s (whole frames again) for its second, no ordinary shot.
    const int burst = shots.Between(10.0, 11.0);
    EXPECT_GE(burst, 4);
    EXPECT_LE(burst, 5);
    for (size_t i = 5; i < 4u + burst; ++i) EXPECT_NEAR(t[i] - t[i - 1], 0.2, 0.03) << i;
    // The ordinary shot it held back follows at once, then one every period...
    EXPECT_EQ(shots.Between(11.0, 11.1), 1);
    EXPECT_EQ(shots.Between(11.1, 21.9), 5);
    // ...until the next burst, about 12 s after the last one began.
    EXPECT_GE(shots.Between(21.9, 23.0), 4);
    const auto next = std::find_if(t.begin(), t.end(), [](double x) { return x > 21.9; });
    ASSERT_NE(next, t.end());
    EXPECT_LT(*next, 22.3);
    EXPECT_NEAR(*(next + 1) - *next, 0.2, 0.03);
}

TEST_F(EnemyRangedAttackTest, ControlledShooterAimsAtTheNearestLivingEnemyAndKeepsItUntilItIsGone) {
    Heroine(-15.0f);
    GameObject* first = world.Create("FirstMarker");
    first->SetTag("Alive");
    first->transform().SetPosition({10.0f, 0.0f, 0.0f});
    GameObject* second = world.Create("SecondMarker");
    second->SetTag("Alive");
    second->transform().SetPosition({-14.0f, 0.0f, 0.0f});
    auto* shooter = Shooter<EnemyRangedAttackWhenControlled>();
    world.Step(1, kDt);
    EXPECT_EQ(shooter->target.get(), first);
    world.StepSeconds(2.1f, kDt);
    EXPECT_EQ(shots.times->size(), 1u);  // the firing rules of its twin, at the mark

    first->transform().SetPosition({50.0f, 0.0f, 0.0f});  // out of range: it keeps the mark
    world.StepSeconds(2.1f, kDt);
    EXPECT_EQ(shooter->target.get(), first);
    EXPECT_EQ(shots.times->size(), 1u);
    world.scene().Destroy(first);
    world.Step(2, kDt);
    EXPECT_EQ(shooter->target.get(), second);
}

TEST_F(EnemyRangedAttackTest, ControlledShooterWithNothingAliveHoldsFire) {
    Heroine(-15.0f);
    auto* shooter = Shooter<EnemyRangedAttackWhenControlled>();
    world.StepSeconds(3.0f, kDt);
    EXPECT_EQ(shooter->target.get(), nullptr);
    EXPECT_EQ(shooter->timer, 0.0f);
    EXPECT_TRUE(shots.times->empty());
}

TEST_F(EnemyRangedAttackTest, RangersShooterIsOffWhileItBacksAwayAndWhileStunned) {
    GameObject* heroine = Heroine(-3.0f);
    EnemyValues v;
    v.ranger = true;
    v.moveSpeed = 0.0f;  // it cannot get away, so it keeps backing off
    EnemyParts e = es::test::CreateEnemy(world, v);
    GameObject* shooterChild = e.walk->RangedAttack.get();
    auto* shooter = shooterChild->AddComponent<EnemyRangedAttack>();
    shooter->Projectile = shots.Template(world);
    world.StepSeconds(3.0f, kDt);
    EXPECT_TRUE(e.walk->GoAwayActivator);
    EXPECT_FALSE(shooterChild->activeSelf());
    EXPECT_TRUE(shots.times->empty());

    heroine->transform().SetPosition({-10.0f, 0.0f, 0.0f});
    world.StepSeconds(2.1f, kDt);
    EXPECT_TRUE(shooterChild->activeSelf());
    EXPECT_EQ(shots.times->size(), 1u);

    e.walk->Stunned2Activator = e.walk->Stunned2 = true;
    world.StepSeconds(1.9f, kDt);
    EXPECT_FALSE(shooterChild->activeSelf());
    EXPECT_EQ(shots.times->size(), 1u);
    world.StepSeconds(2.3f, kDt);
    EXPECT_TRUE(shooterChild->activeSelf());
    EXPECT_EQ(shots.times->size(), 2u);
}
