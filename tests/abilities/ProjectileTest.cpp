// How the three projectiles fly, how long they live and what they leave behind.
#include <gtest/gtest.h>

#include "abilities/Projectile.h"
#include "abilities/Projectile1.h"
#include "abilities/Projectileplus44.h"
#include "platform/physics/PlatformerController.h"
#include "progress/StoreKeys.h"
#include "support/EnemyFixtures.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

struct LifeCase {
    const char* name;
    int stored;  ///< -1: not in the store
    // The life expected in seconds, which also sets how long the test waits.
    float lifeTime;
};

class ProjectileLifeTest : public ::testing::TestWithParam<LifeCase> {};

TEST_P(ProjectileLifeTest, TheRainLivesLongerOnlyWithTheEnduringPerk) {
    TestWorld world;
    // The perk has to be in the store before the first step, after which the life is read.
    if (GetParam().stored >= 0) keys::EnduringRain.Set(world.store(), GetParam().stored);
    auto* rain = es::test::AddSpellObject<es::game::Projectile>(world, "Rain", {}, 3.0f, "Rain");
    Ref<GameObject> go = &rain->gameObject();
    world.Step();
    EXPECT_FLOAT_EQ(rain->lifeTime, GetParam().lifeTime);
    // Checks just before and just after the end. With the perk the rain is still there at about
    // 2.15 s and gone at about 2.3 s.
    world.StepSeconds(GetParam().lifeTime - 0.1f);
    EXPECT_TRUE(go);
    world.StepSeconds(0.15f);
    EXPECT_FALSE(go);
}

// Only a stored 1 gives the longer life, 2.25 s instead of 1.5 s. The value 2 counts as not owned,
// just like 0 or no entry at all.
INSTANTIATE_TEST_SUITE_P(Perk, ProjectileLifeTest,
                         ::testing::Values(LifeCase{"Owned", 1, 2.25f}, LifeCase{"NotOwned", 0, 1.5f},
                                           LifeCase{"Absent", -1, 1.5f}, LifeCase{"Two", 2, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FlightCase {
    const char* name;
    float turn;
    float speed;
    // Where it should be after one second, starting from the origin, so the length equals the
    // speed.
    Vec3 after1s;
};

class ProjectileFlightTest : public ::testing::TestWithParam<FlightCase> {};

// The object's rotation acts twice on the way it flies: a turn of -45 degrees sends it along -90,
// straight to the right, and a turn of -90 sends it along -180, straight down.
TEST_P(ProjectileFlightTest, FliesAlongItsUpAxisTurnedTwice) {
    TestWorld world;
    auto* rain = es::test::AddSpellObject<es::game::Projectile>(world, "Rain", {}, 3.0f, "Rain");
    rain->speed = GetParam().speed;
    rain->transform().SetLocalRotation({0.0f, 0.0f, GetParam().turn});
    world.StepSeconds(1.0f);
    const Vec3 at = rain->transform().position();
    EXPECT_NEAR(at.x, GetParam().after1s.x, 0.01f);
    EXPECT_NEAR(at.y, GetParam().after1s.y, 0.01f);
}

// The turned cases would fail if the rotation acted once: -45 degrees would then end near (21, 21)
// and -90 at (30, 0). A negative speed reverses the flight without any turn.
INSTANTIATE_TEST_SUITE_P(Turns, ProjectileFlightTest,
                         ::testing::Values(FlightCase{"Unturned", 0.0f, 30.0f, {0.0f, 30.0f, 0.0f}},
                                           FlightCase{
                                               "FallingByNegativeSpeed", 0.0f, -30.0f, {0.0f, -30.0f, 0.0f}},
                                           FlightCase{"QuarterRight", -45.0f, 30.0f, {30.0f, 0.0f, 0.0f}},
                                           FlightCase{"HalfTurnFalls", -90.0f, 30.0f, {0.0f, -30.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A template whose objects are counted, with where they were put.
struct EffectLog {
    std::shared_ptr<std::vector<Ref<GameObject>>> made = std::make_shared<std::vector<Ref<GameObject>>>();
    TemplateRef Template() {
        // The template's function holds a copy of the shared pointer and not this log, so it does
        // not depend on the log staying alive.
        auto m = made;
        return MakeTemplate("Impact", [m](Scene& scene) {
            GameObject* go = scene.CreateObject("Impact");
            m->push_back(go);
            return go;
        });
    }
};

TEST(Projectile1Test, FallsAndAtTheFirstThingItHitsLeavesOneImpactAndGoes) {
    TestWorld world;
    es::test::AddFloor(world, 0.0f);
    EffectLog impacts;
    auto* drop = es::test::AddSpellObject<es::game::Projectile1>(world, "Drop", {0.0f, 20.0f, 0.0f}, 2.0f);
    drop->speed = 40.0f;
    // Far longer than the one second the test runs, so the drop can only have gone because it hit
    // the floor. At speed 40 it covers the 20 units in about half a second.
    drop->lifeTime = 5.0f;
    drop->destroyEffect = impacts.Template();
    Ref<GameObject> go = &drop->gameObject();
    world.StepSeconds(1.0f);
    EXPECT_FALSE(go);
    ASSERT_EQ(impacts.made->size(), 1u);
    // The wide margin allows for the drop's size and for the distance it moves in one step.
    EXPECT_NEAR((*impacts.made)[0]->transform().position().y, 2.0f, 1.5f);
}

TEST(Projectileplus44Test, CastFacingLeftItFliesLeftAndBurstsAtItsFront) {
    TestWorld world;
    // The ball takes its direction from the facing of the object named "Character", so she has to
    // be there before the ball starts.
    world.Create("Character")->AddComponent<PlatformerController>()->facingRight = false;
    es::test::AddWall(world, -50.0f);
    EffectLog impacts;
    auto* ball = es::test::AddSpellObject<es::game::Projectileplus44>(world, "FireBall", {}, 2.0f);
    ball->speed = 100.0f;
    ball->lifeTime = 3.0f;
    ball->destroyEffect = impacts.Template();
    GameObject* front = world.Create("Front", &ball->gameObject());
    ball->spawnPoint = front;
    Ref<GameObject> go = &ball->gameObject();
    // At speed 100 the ball has gone about 30 units, past -20 but still short of the wall at -50.
    world.StepSeconds(0.3f);
    ASSERT_TRUE(go);
    EXPECT_EQ(ball->Direction, -1);
    EXPECT_LT(go->transform().position().x, -20.0f);
    EXPECT_NEAR(go->transform().position().y, 0.0f, 1e-3f);

    // In 0.7 s it could fly about 70 units, so it must have met the wall. Its life of 3 s has not
    // run out and cannot be the reason it is gone.
    world.StepSeconds(0.4f);
    EXPECT_FALSE(go);
    ASSERT_EQ(impacts.made->size(), 1u);
    EXPECT_NEAR((*impacts.made)[0]->transform().position().x, -46.0f, 3.0f);
}

TEST(Projectileplus44Test, PassesThroughAnEnemysRegionAndBurstsOnTheEnemy) {
    TestWorld world;
    es::test::AddCanvas(world);
    es::game::EnemyHealth* knight = es::test::QuietKnight(world, {40.0f, 0.0f, 0.0f});
    GameObject* region = world.Create("JumpTriggerPlayer");
    // The region lies at 25, between the ball's start and the knight at 40. The impact has to be
    // within 4 units of the knight, so a burst at the region would fail the test.
    region->transform().SetPosition({25.0f, 0.0f, 0.0f});
    region->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
    region->AddComponent<BoxCollider2D>()->isTrigger = true;
    EffectLog impacts;
    auto* ball = es::test::AddSpellObject<es::game::Projectileplus44>(world, "FireBall", {}, 2.0f);
    ball->speed = 100.0f;
    ball->lifeTime = 3.0f;
    ball->destroyEffect = impacts.Template();
    // Enough for about 60 units of flight, well past the knight, and far less than the ball's life
    // of 3 s.
    world.StepSeconds(0.6f);
    ASSERT_EQ(impacts.made->size(), 1u);
    EXPECT_NEAR((*impacts.made)[0]->transform().position().x, knight->transform().position().x, 4.0f);
}

}  // namespace
