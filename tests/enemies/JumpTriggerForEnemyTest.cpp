// The hop regions in front of an enemy: over obstacles, and at the heroine.
#include <gtest/gtest.h>

#include "enemies/JumpTriggerForEnemy.h"
#include "enemies/JumpTriggerForEnemyOnPlayer.h"
#include "platform/presentation/Audio.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::EnemyHopTrigger;
using es::game::JumpTriggerForEnemy;
using es::game::JumpTriggerForEnemyOnPlayer;
using es::test::TestWorld;
namespace constraints = RigidbodyConstraints2D;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

// One row of the table: which of the two regions is built, the tag of the thing it touches, and
// whether that touch must start a hop.
struct HopCase {
    bool onPlayer;  ///< the heroine's hop region, else the obstacle one
    const char* tag;
    bool hops;
};

class JumpTriggerForEnemyTest : public ::testing::TestWithParam<HopCase> {
  protected:
    void Build(bool onPlayer) {
        // The fixture never assigns hop->KnightJump, yet the test expects it to point at this
        // source, so the object has to exist before the first step.
        jumpSound = world.Create("KnightJump")->AddComponent<AudioSource>();
        GameObject* enemy = world.Create("Knight");
        enemy->transform().SetPosition({0.0f, 0.0f, 0.0f});
        body = enemy->AddComponent<Rigidbody2D>();
        // Without gravity the only vertical speed the body can gain is the hop's, which lets the
        // test compare it with an exact figure.
        body->gravityScale = 0.0f;
        body->constraints = constraints::FreezeRotation;
        enemy->AddComponent<BoxCollider2D>();
        GameObject* region = world.Create("JumpTrigger", enemy);
        region->transform().SetLocalPosition({3.0f, 0.0f, 0.0f});
        auto* box = region->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        // The two branches yield different pointer types, so one is cast to the shared base and
        // the other converts to it implicitly.
        hop = onPlayer ? static_cast<EnemyHopTrigger*>(region->AddComponent<JumpTriggerForEnemyOnPlayer>())
                       : region->AddComponent<JumpTriggerForEnemy>();
        hop->rb = body;
    }

    /// Something with the tag that stands where the region will be.
    void PlaceInFront(const char* tag) {
        GameObject* go = world.Create("Thing");
        go->SetTag(tag);
        go->transform().SetPosition({3.0f, 0.0f, 0.0f});
        go->AddComponent<BoxCollider2D>()->size = {4.0f, 4.0f, 0.0f};
    }

    TestWorld world;
    AudioSource* jumpSound = nullptr;
    Rigidbody2D* body = nullptr;
    EnemyHopTrigger* hop = nullptr;
};

TEST_P(JumpTriggerForEnemyTest, TouchHoldsTheHeightThenPushesUpAndFreesTheBodyUpright) {
    const HopCase c = GetParam();
    Build(c.onPlayer);
    // The tilt gives the later check for an identity rotation something to undo.
    body->transform().SetRotation({0.0f, 0.0f, 30.0f});
    PlaceInFront(c.tag);

    // The first steps bring the bodies into the world and the contact begins.
    for (int i = 0; i < 4 && body->constraints != constraints::FreezePositionY; ++i) world.Step(1, kDt);
    EXPECT_EQ(hop->KnightJump.get(), jumpSound);
    if (!c.hops) {
        EXPECT_EQ(body->constraints, constraints::FreezeRotation);
        EXPECT_EQ(jumpSound->playCount(), 0);
        EXPECT_FLOAT_EQ(body->velocity.y, 0.0f);
        return;
    }
    EXPECT_EQ(body->constraints, constraints::FreezePositionY);
    EXPECT_EQ(jumpSound->playCount(), 0);

    // The step of 0.02 s is longer than the 0.01 s hold, so a single step covers the release, the
    // sound and the push.
    world.Step(1, kDt);  // 0.01 s later
    EXPECT_EQ(body->constraints, constraints::FreezeRotation);
    EXPECT_EQ(jumpSound->playCount(), 1);
    EXPECT_EQ(body->transform().localRotation(), Rotation::Identity());
    // The push is still pending here and has not yet moved the body; the next step turns it into
    // speed.
    EXPECT_FLOAT_EQ(body->pendingForce().y, hop->force);

    world.Step(1, kDt);
    // Force times step over mass: 350 * 0.02 = 7, so a body of mass 1 would rise at 7 units/s. The
    // literal also pins the default force, which the line above takes from the component.
    EXPECT_NEAR(body->velocity.y, 350.0f * kDt / body->mass, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Regions, JumpTriggerForEnemyTest,
                         ::testing::Values(HopCase{false, "Untagged", true}, HopCase{false, "Player", false},
                                           HopCase{false, "Enemy", false}, HopCase{true, "Player", true},
                                           HopCase{true, "Untagged", false}));

}  // namespace
