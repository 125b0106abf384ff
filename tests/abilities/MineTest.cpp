// A mine's life: the flying mine settles at its first contact of any kind, the
// placed mine goes off on enemies and never on anything else, the perk's charges
// are used and regained, and the explosions switch off and go at their times.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "abilities/ExplosionDestroyer.h"
#include "abilities/FireeExplode.h"
#include "abilities/MineExplosionSpawn.h"
#include "abilities/MineFly.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::MineExplosionSpawn;
using es::test::TestWorld;

namespace {

/// A template whose every object is kept in `made`.
TemplateRef Counted(const std::string& name, std::shared_ptr<std::vector<Ref<GameObject>>> made) {
    // The function keeps its own share of the list, so the template can be used for as long as it
    // lives. Entries are never taken out: a destroyed object leaves an empty Ref behind, and the
    // size still tells how many were made.
    return MakeTemplate(name, [name, made](Scene& scene) {
        GameObject* go = scene.CreateObject(name);
        made->push_back(go);
        return go;
    });
}

// Has a collider but no body, so it stays where it is put. The size is the full extent around the
// centre: a height of 10 at y = -5 puts the top at 0.
GameObject* Solid(TestWorld& world, const char* name, const char* layer, Vec3 at, Vec3 size) {
    GameObject* go = world.Create(name);
    go->SetLayer(PhysicsLayers::NameToLayer(layer));
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider2D>()->size = size;
    return go;
}

// ---- the flying mine ----------------------------------------------------------------

class MineFlyTest : public ::testing::Test {
  protected:
    /// A falling mine, like the heroine drops it, at `at`.
    GameObject* Drop(Vec3 at) {
        GameObject* fly = world.Create("FlyingMine");
        fly->SetTag("Mine");
        fly->SetLayer(PhysicsLayers::NameToLayer("PlayerAttack"));
        fly->transform().SetPosition(at);
        fly->AddComponent<Rigidbody2D>()->gravityScale = 20.0f;
        fly->AddComponent<CircleCollider2D>()->radius = 1.0f;
        // The placed mine is only a bare counted object here, so these tests cover the flying mine
        // alone.
        fly->AddComponent<es::game::MineFly>()->Mine = Counted("Mine", placed);
        return fly;
    }

    TestWorld world;
    std::shared_ptr<std::vector<Ref<GameObject>>> placed = std::make_shared<std::vector<Ref<GameObject>>>();
};

TEST_F(MineFlyTest, ItFallsAndBecomesAPlacedMineWhereItFirstTouchesTheGround) {
    Solid(world, "Ground", "Ground", {0.0f, -5.0f, 0.0f}, {200.0f, 10.0f, 0.0f});
    // A Ref and not a raw pointer, because the flying mine is destroyed during the test and the
    // Ref then reads as false.
    Ref<GameObject> fly = Drop({0.0f, 20.0f, 0.0f});
    world.scene().SpawnAll();
    world.StepSeconds(0.3f);
    EXPECT_TRUE(fly) << "still falling";
    EXPECT_TRUE(placed->empty());
    world.StepSeconds(1.0f);
    EXPECT_FALSE(fly);
    ASSERT_EQ(placed->size(), 1u);
    const Vec3 at = (*placed)[0]->transform().position();
    EXPECT_NEAR(at.x, 0.0f, 0.01f);
    // The ground's top is at 0 and the mine's radius is 1, so its centre is near 1 at the first
    // touch.
    EXPECT_NEAR(at.y, 1.0f, 0.5f);
}

TEST_F(MineFlyTest, ARegionOnTheWayDownPlacesItAsWellAndOnlyOnce) {
    // The region reaches from y = 3 to 7 and the ground's top is at 4. A mine of radius 1 meets
    // the region with its centre near 8 but would meet the ground near 5, so a height above 5
    // proves that the region placed it.
    GameObject* zone = Solid(world, "Zone", "Default", {0.0f, 5.0f, 0.0f}, {40.0f, 4.0f, 0.0f});
    zone->GetComponent<BoxCollider2D>()->isTrigger = true;
    // The ground begins inside the region, so a second contact follows closely and a second mine
    // would show in the count.
    Solid(world, "Ground", "Ground", {0.0f, 3.0f, 0.0f}, {40.0f, 2.0f, 0.0f});  // right under the region
    Ref<GameObject> fly = Drop({0.0f, 20.0f, 0.0f});
    world.scene().SpawnAll();
    world.StepSeconds(1.5f);
    EXPECT_FALSE(fly);
    ASSERT_EQ(placed->size(), 1u);
    EXPECT_GT((*placed)[0]->transform().position().y, 5.0f) << "placed where it met the region";
}

// ---- the placed mine ------------------------------------------------------------------

class PlacedMineTest : public ::testing::Test {
  protected:
    void Place(int perk) {
        // Stored before the mine is created and started, since the perk decides how many charges
        // it has and whether it regains them.
        es::game::keys::MineCharges.Set(world.store(), perk);
        GameObject* go = world.Create("Mine");
        go->SetTag("Mine");
        go->SetLayer(PhysicsLayers::NameToLayer("PlayerAttack"));
        // Without gravity the mine stays at the origin, although these tests have no ground.
        go->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        go->AddComponent<BoxCollider2D>()->size = {4.0f, 2.0f, 0.0f};
        GameObject* point = world.Create("BlastPoint", go);
        // Two units above the mine, so a blast at the spawn point can be told from one at the
        // mine's own position.
        point->transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
        mine = go->AddComponent<MineExplosionSpawn>();
        mine->Explosion = Counted("MineExplosion", blasts);
        mine->ExplosionSpawnPoint = point;
        self = go;
        world.scene().SpawnAll();
        // One step lets the mine start before a test touches it.
        world.Step();
    }
    /// One enemy (an object tagged `tag`) runs into the mine.
    void Touch(const char* tag = "Enemy") {
        GameObject* other = world.Create("Other");
        other->SetTag(tag);
        // Calls the contact handler directly with only the object filled in. No time passes, so
        // several touches in a row fall into the same step.
        Collision2D hit;
        hit.gameObject = other;
        mine->OnCollisionEnter2D(hit);
    }
    int Blasts() const { return static_cast<int>(blasts->size()); }

    TestWorld world;
    MineExplosionSpawn* mine = nullptr;
    Ref<GameObject> self;
    std::shared_ptr<std::vector<Ref<GameObject>>> blasts = std::make_shared<std::vector<Ref<GameObject>>>();
};

// The one test here in which physics makes the contact. At 40 units a second the knight needs
// about half a second for the 20 units to the mine.
TEST_F(PlacedMineTest, AKnightRunningIntoItSetsItOffOnceAndTheMineIsGone) {
    Place(0);
    es::game::EnemyHealth* knight = es::test::QuietKnight(world, {-20.0f, 0.0f, 0.0f});
    // Place has already spawned the mine, so the knight, created after it, needs a spawn of its
    // own.
    world.scene().SpawnAll();
    world.Step();
    knight->GetComponent<Rigidbody2D>()->velocity = {40.0f, 0.0f};
    world.StepSeconds(1.0f);
    EXPECT_EQ(Blasts(), 1);
    EXPECT_FALSE(self);
    const Vec3 at = (*blasts)[0]->transform().position();
    EXPECT_FLOAT_EQ(at.y, 2.0f) << "at the spawn point";
}

TEST_F(PlacedMineTest, OnlyEnemiesAndGhostsSetItOff) {
    Place(0);
    for (const char* tag : {"Player", "Untagged", "Money", "Mine"}) Touch(tag);
    EXPECT_EQ(Blasts(), 0);
    Touch("EnemyGhost");
    EXPECT_EQ(Blasts(), 1);
    // The mine still receives calls until the step below, so it has to remember that its last
    // charge is spent. Otherwise two enemies arriving together would cause two blasts.
    Touch("Enemy");  // the same physics step: the mine has already gone off
    EXPECT_EQ(Blasts(), 1);
    world.Step();
    EXPECT_FALSE(self);
}

TEST_F(PlacedMineTest, WithThePerkThreeContactsGiveThreeBlastsAndTheThirdRemovesIt) {
    Place(1);
    for (int i = 0; i < 2; ++i) {
        Touch();
        // Both waits together last one second, well before the first regaining check at 5 s, so no
        // charge comes back to spoil the count of 3, 2, 1.
        world.StepSeconds(0.5f);
    }
    EXPECT_TRUE(self);
    EXPECT_EQ(mine->Charges, 1);
    Touch();
    world.Step();
    EXPECT_EQ(Blasts(), 3);
    EXPECT_FALSE(self);
}

// The charges go from 3 to 2 at 1 s and back to 3 at the 5 s check, which keeps the regaining
// alive because it had something to add. Only a check that finds three charges already there ends
// it, here at 10 s.
TEST_F(PlacedMineTest, AChargeUsedEarlyComesBackAndTheFirstFullCheckEndsTheRegaining) {
    Place(1);
    world.StepSeconds(1.0f);
    Touch();
    EXPECT_EQ(mine->Charges, 2);
    world.StepSeconds(4.1f);  // the check at 5 s
    EXPECT_EQ(mine->Charges, 3);
    EXPECT_TRUE(mine->IsInvoking("GenerateCharge"));
    world.StepSeconds(5.0f);  // the check at 10 s finds all three
    EXPECT_FALSE(mine->IsInvoking("GenerateCharge"));
    Touch();
    // Long enough for two more checks at 5 s intervals, so the charge would have come back if the
    // regaining still ran.
    world.StepSeconds(12.0f);
    EXPECT_EQ(mine->Charges, 2) << "used after the end of the regaining, it never comes back";
}

TEST_F(PlacedMineTest, WithThePerkAndNoContactTheFirstCheckEndsTheRegaining) {
    Place(1);
    world.StepSeconds(5.1f);
    EXPECT_EQ(mine->Charges, 3);
    EXPECT_FALSE(mine->IsInvoking("GenerateCharge"));
}

TEST_F(PlacedMineTest, WithoutThePerkNothingIsRegained) {
    Place(2);  // not exactly 1: not owned
    EXPECT_FALSE(mine->IsInvoking("GenerateCharge"));
    // Without the perk a single contact uses the mine up.
    Touch();
    world.Step();
    EXPECT_FALSE(self);
}

// ---- the explosions -----------------------------------------------------------------

struct BlastCase {
    const char* name;
    bool fixedTimes;  ///< ExplosionDestroyer, else FireeExplode
    // Both times are in seconds from the creation of the blast. For FireeExplode they are also its
    // settings; for ExplosionDestroyer they are only what the test expects.
    float destroyCol;
    float destroyObj;
};

class ExplosionTimesTest : public ::testing::TestWithParam<BlastCase> {};

TEST_P(ExplosionTimesTest, TheRegionGoesOffAndTheBlastIsRemovedAtTheirTimes) {
    const BlastCase& c = GetParam();
    TestWorld world;
    GameObject* blast = world.Create("MineExplosion");
    auto* region = blast->AddComponent<CircleCollider2D>();
    region->isTrigger = true;
    if (c.fixedTimes) {
        blast->AddComponent<es::game::ExplosionDestroyer>()->col = region;
    } else {
        auto* life = blast->AddComponent<es::game::FireeExplode>();
        life->col = region;
        // Values equal to 0.3 and 1 are not written, so the first case tests the component's own
        // defaults instead of numbers the test has just set.
        if (c.destroyCol != 0.3f) life->destroyCol = c.destroyCol;
        if (c.destroyObj != 1.0f) life->destroyObj = c.destroyObj;
    }
    Ref<GameObject> alive = blast;
    world.scene().SpawnAll();
    world.Step();  // created: its clocks start
    // Each time is checked from both sides. With 0.3 and 1 the checks fall at 0.25 s (region on),
    // 0.35 s (region off), 0.95 s (blast still there) and 1.05 s (blast gone).
    world.StepSeconds(c.destroyCol - 0.05f);
    EXPECT_TRUE(region->enabled());
    world.StepSeconds(0.1f);
    EXPECT_FALSE(region->enabled());
    world.StepSeconds(c.destroyObj - c.destroyCol - 0.1f);
    EXPECT_TRUE(alive);
    world.StepSeconds(0.1f);
    EXPECT_FALSE(alive);
}

// The last argument turns each case's name into a test name, so the names must be unique and made
// only of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Blasts, ExplosionTimesTest,
                         ::testing::Values(BlastCase{"FireeExplodeDefaults", false, 0.3f, 1.0f},
                                           BlastCase{"FireeExplodeAuthored", false, 0.5f, 2.0f},
                                           BlastCase{"ExplosionDestroyer", true, 0.1f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
