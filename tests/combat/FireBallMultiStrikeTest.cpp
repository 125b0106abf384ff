// The piercing fireball flies through enemies, leaving an explosion at each,
// and ends at the first wall or when its time is up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/FireBallMultiStrike.h"
#include "platform/physics/PlatformerController.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::FireBallMultiStrike;
using es::test::TestWorld;

namespace {

// Flies a real ball through the physics and records each explosion it makes, in order of creation.
// The recorded pointers are raw, so ExplosionXs may only be called while the explosion objects
// still exist.
class FireBallMultiStrikeTest : public ::testing::Test {
  protected:
    /// The piercing fireball at `x`, flying at 120 units/s for `lifeTime`, with its
    /// explosion point 1 unit ahead of its centre.
    FireBallMultiStrike* Launch(float x, float lifeTime = 5.0f) {
        auto* ball =
            es::test::AddSpellObject<FireBallMultiStrike>(world, "PiercingFireBall", {x, 0.0f, 0.0f}, 2.0f);
        ball->speed = 120.0f;
        ball->lifeTime = lifeTime;
        GameObject* point = world.Create("SpawnPoint", &ball->gameObject());
        // Local y is the flight direction here, so the point stays ahead of the ball whichever way
        // it is turned.
        point->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        ball->spawnPoint = point;
        // The template keeps its own share of the list. explosions_ is declared after world and so
        // is destroyed first; the copy keeps the vector alive for as long as the template exists.
        auto explosions = explosions_;
        ball->destroyEffect = MakeTemplate("Explosion", [explosions](Scene& scene) {
            GameObject* go = scene.CreateObject("Explosion");
            explosions->push_back(go);
            return go;
        });
        return ball;
    }
    std::vector<float> ExplosionXs() {
        std::vector<float> xs;
        for (GameObject* go : *explosions_) xs.push_back(go->transform().position().x);
        return xs;
    }
    size_t Explosions() const { return explosions_->size(); }

    TestWorld world;
    std::shared_ptr<std::vector<GameObject*>> explosions_ = std::make_shared<std::vector<GameObject*>>();
};

TEST_F(FireBallMultiStrikeTest, PassesThroughThreeEnemiesAndEndsAtTheFirstWall) {
    for (float x : {20.0f, 40.0f, 60.0f}) es::test::QuietKnight(world, {x, 0.0f, 0.0f});
    es::test::AddWall(world, 90.0f);
    es::test::AddWall(world, 120.0f, "FarWall");
    // The Ref turns false once the object is destroyed, which a raw pointer could not show.
    Ref<GameObject> ball = &Launch(0.0f)->gameObject();
    // At 120 units/s this is enough time for 180 units, past both walls. A ball that survived the
    // wall at 90 would reach the one at 120 and add a fifth explosion.
    world.StepSeconds(1.5f);

    EXPECT_FALSE(ball);
    ASSERT_EQ(Explosions(), 4u);  // three enemies and the wall
    std::vector<float> xs = ExplosionXs();
    for (size_t i = 0; i + 1 < xs.size(); ++i) EXPECT_LT(xs[i], xs[i + 1]);
    // The tolerance leaves room for the collider sizes, since contact comes before the centres
    // meet, and for the explosion point ahead of the ball.
    EXPECT_NEAR(xs[0], 20.0f, 4.0f);
    EXPECT_NEAR(xs[3], 90.0f, 5.0f);
}

TEST_F(FireBallMultiStrikeTest, IsRemovedWhenItsLifetimeRunsOut) {
    Ref<GameObject> ball = &Launch(0.0f, 0.5f)->gameObject();
    // The two checks fall at 0.45 s and 0.55 s, on either side of the 0.5 s lifetime, so neither
    // depends on the exact frame of removal. Running out of time leaves no explosion.
    world.StepSeconds(0.45f);
    ASSERT_TRUE(ball);
    EXPECT_NEAR(ball->transform().position().x, 120.0f * 0.45f, 3.0f);
    world.StepSeconds(0.1f);
    EXPECT_FALSE(ball);
    EXPECT_EQ(Explosions(), 0u);
}

TEST_F(FireBallMultiStrikeTest, FliesLeftWhenTheHeroineFacesLeft) {
    // The heroine must exist and face left before the ball's first frame. The tests without her
    // expect flight to the right.
    GameObject* heroine = world.Create("Character");
    heroine->AddComponent<PlatformerController>()->facingRight = false;
    FireBallMultiStrike* ball = Launch(0.0f);
    world.StepSeconds(0.5f);
    EXPECT_EQ(ball->Direction, -1);
    EXPECT_FALSE(ball->m_FacingRight);
    EXPECT_NEAR(ball->transform().position().x, -60.0f, 3.0f);
    EXPECT_NEAR(ball->transform().position().y, 0.0f, 1e-3f);
}

}  // namespace
