// The mana zone reports the heroine's colliders entering and leaving it, and only hers.
#include <gtest/gtest.h>

#include "combat/ManaRegenZone.h"
#include "combat/ManaScript.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/HeroineVitals.h"
#include "support/TestWorld.h"

using namespace es::platform;
using namespace es::game;
using es::test::HeroineVitals;
using es::test::TestWorld;

namespace {

// The zone is 4 by 4 around the origin, so it reaches 2 units each way: kInside is its centre and
// kOutside is far beyond its edge.
constexpr Vec3 kInside{0.0f, 0.0f, 0.0f};
constexpr Vec3 kOutside{50.0f, 0.0f, 0.0f};
// Contacts follow a move at the next physics steps; a few frames settle them.
constexpr int kSettle = 3;

// Zone and walkers are real colliders, and the flag changes through physics contacts alone. Every
// move or change of state therefore needs kSettle frames before the flag is read.
class ManaRegenZoneTest : public ::testing::Test {
  protected:
    TestWorld world;

    ManaRegenZone* MakeZone() {
        // ManaScript accepts a zone only under this object name, so the mana test below depends on
        // it.
        GameObject* go = world.Create(ManaRegenZone::kObjectName);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {4.0f, 4.0f, 0.0f};
        auto* zone = go->AddComponent<ManaRegenZone>();
        world.Spawn(go);
        return zone;
    }
    /// A free body with one box collider, tagged as given.
    GameObject* MakeWalker(GameObject* go, const char* tag, Vec3 at) {
        // This overload works on an object that already exists, such as the character from
        // HeroineVitals, and does not spawn it; the overload taking a name creates and spawns its
        // own.
        go->SetTag(tag);
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<Rigidbody2D>();
        // With gravity on, the body would drift from the place it was put, and the contacts would
        // no longer follow from MoveTo alone.
        body->gravityScale = 0.0f;
        go->AddComponent<BoxCollider2D>();
        return go;
    }
    GameObject* MakeWalker(const char* name, const char* tag, Vec3 at) {
        GameObject* go = MakeWalker(world.Create(name), tag, at);
        world.Spawn(go);
        return go;
    }
    void MoveTo(GameObject* go, Vec3 at) {
        go->transform().SetPosition(at);
        world.Step(kSettle);
    }
};

TEST_F(ManaRegenZoneTest, SetWhileAPlayerColliderIsInside) {
    ManaRegenZone* zone = MakeZone();
    GameObject* heroine = MakeWalker("Character", "Player", kOutside);
    world.Step(kSettle);
    EXPECT_FALSE(zone->manaRegen);
    MoveTo(heroine, kInside);
    EXPECT_TRUE(zone->manaRegen);
    MoveTo(heroine, kOutside);
    EXPECT_FALSE(zone->manaRegen);
}

TEST_F(ManaRegenZoneTest, OtherCollidersAreIgnored) {
    ManaRegenZone* zone = MakeZone();
    GameObject* heroine = MakeWalker("Character", "Player", kOutside);
    GameObject* knight = MakeWalker("Knight", "Enemy", kOutside);
    world.Step(kSettle);
    MoveTo(knight, kInside);
    EXPECT_FALSE(zone->manaRegen);
    MoveTo(heroine, kInside);
    EXPECT_TRUE(zone->manaRegen);
    // A zone that cleared its flag on any exit would fail here, as the heroine is still inside.
    MoveTo(knight, kOutside);  // leaving, but not hers
    EXPECT_TRUE(zone->manaRegen);
}

TEST_F(ManaRegenZoneTest, ASwitchedOffHeroineLeavesTheZone) {
    ManaRegenZone* zone = MakeZone();
    GameObject* heroine = MakeWalker("Character", "Player", kInside);
    world.Step(kSettle);
    ASSERT_TRUE(zone->manaRegen);
    // Her position does not change; switching the object off has to count as leaving, or the flag
    // would stay set with nobody there.
    heroine->SetActive(false);
    world.Step(kSettle);
    EXPECT_FALSE(zone->manaRegen);
}

TEST_F(ManaRegenZoneTest, StandingInTheZoneFillsTheHeroinesMana) {
    HeroineVitals vitals{world};
    MakeWalker(vitals.character, "Player", kOutside);
    MakeZone();
    vitals.Begin();
    vitals.mana->ChangeMana(-90);  // 10 of 100
    MoveTo(vitals.character, kInside);
    ASSERT_TRUE(vitals.mana->manaRegen);
    // The settling frames add a little to this second but stay short of a second tick, so exactly
    // one quarter of 100 arrives: 10 + 25 = 35.
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(vitals.mana->currentmana, 35.0f);
    // The ticks lead to 60, 85 and 110, and the next frame brings 110 back to 100. The extra half
    // second leaves time for that frame.
    world.StepSeconds(3.5f);  // three more ticks; the last one's overshoot is taken back
    EXPECT_FLOAT_EQ(vitals.mana->currentmana, 100.0f);
    MoveTo(vitals.character, kOutside);
    EXPECT_FALSE(vitals.mana->manaRegen);
}

}  // namespace
