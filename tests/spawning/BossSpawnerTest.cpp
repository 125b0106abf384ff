// The boss's lair: its first boss at the heroine's first entry, then a roll every
// 60 s that only ever brings another while no boss lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/Damage.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "spawning/BossSpawner.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::BossSpawner;
using es::test::TestWorld;

namespace {

// Stepping at the fixed physics interval lets trigger contacts and the spawner's clock advance
// together.
constexpr float kDt = Time::kFixedDeltaTime;

// A lair spanning x = 90 to 110, a spawn point outside it at x = 140, and a heroine waiting far
// off at x = -100. Each test moves bodies in and out and looks at which bosses exist.
class BossSpawnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* lair = world.Create("BossRegion");
        lair->transform().SetPosition({100.0f, 0.0f, 0.0f});
        region = lair->AddComponent<BoxCollider2D>();
        region->isTrigger = true;
        region->size = {20.0f, 20.0f, 0.0f};
        spawner = lair->AddComponent<BossSpawner>();
        spawner->col = region;
        GameObject* point = world.Create("BossSpawnPoint");
        point->transform().SetPosition({140.0f, 10.0f, 0.0f});
        spawner->SpawnPoint = point;
        // The boss carries its marker on a child, as the templates do.
        spawner->Boss = MakeTemplate("Boss", [](Scene& scene) {
            GameObject* boss = scene.CreateObject("Boss");
            scene.CreateObject("BossMark", boss)->SetTag("BossMark");
            return boss;
        });
        heroine = Visitor("Character", -100.0f);
        heroine->SetTag("Player");
        heroine->AddComponent<es::game::Damage>();
        world.Step(1, kDt);
    }
    // A body with a collider that can touch the region. Gravity is off so it stays at the height
    // where it is put.
    GameObject* Visitor(const char* name, float x) {
        GameObject* go = world.Create(name);
        go->transform().SetPosition({x, 0.0f, 0.0f});
        go->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        go->AddComponent<BoxCollider2D>()->size = {2.0f, 2.0f, 0.0f};
        return go;
    }
    // Counts boss objects still in the scene, whether or not they carry their marker. Living()
    // counts markers instead, so a boss that has lost its marker appears here but not there.
    std::vector<GameObject*> Bosses() {
        std::vector<GameObject*> found;
        for (GameObject* root : world.scene().roots())
            if (root->name() == "Boss" && !root->IsDestroying()) found.push_back(root);
        return found;
    }
    size_t Living() { return world.scene().FindGameObjectsWithTag("BossMark").size(); }
    // Places the body directly, then runs three physics steps so that the contact is noticed and
    // the spawn can follow.
    void MoveTo(GameObject* go, float x) {
        go->transform().SetPosition({x, 0.0f, 0.0f});
        world.Step(3, kDt);
    }

    TestWorld world;
    BoxCollider2D* region = nullptr;
    BossSpawner* spawner = nullptr;
    GameObject* heroine = nullptr;
};

}  // namespace

// The first entry is used up only by the heroine. An enemy crossing the region must leave both the
// flag and the collider as they were.
TEST_F(BossSpawnerTest, SomethingOtherThanTheHeroineLeavesTheLairArmed) {
    GameObject* knight = Visitor("Knight", -60.0f);
    knight->SetTag("Enemy");
    MoveTo(knight, 100.0f);
    EXPECT_TRUE(Bosses().empty());
    EXPECT_FALSE(spawner->entered());
    EXPECT_NE(spawner->gameObject().GetComponent<Collider2D>(), nullptr);

    MoveTo(heroine, 100.0f);
    ASSERT_EQ(Bosses().size(), 1u);
    EXPECT_EQ(Bosses().front()->transform().position().x, 140.0f) << "at the spawn point";
    EXPECT_EQ(Bosses().front()->transform().position().y, 10.0f);
}

TEST_F(BossSpawnerTest, TheFirstBossComesOnceAndTheRegionNeverFiresAgain) {
    MoveTo(heroine, 100.0f);
    // The first entry removes the collider, so leaving and coming back has nothing left to
    // trigger.
    EXPECT_EQ(spawner->gameObject().GetComponent<Collider2D>(), nullptr) << "the region is gone";
    MoveTo(heroine, -100.0f);
    MoveTo(heroine, 100.0f);
    EXPECT_EQ(Bosses().size(), 1u);
}

TEST_F(BossSpawnerTest, RollsEveryMinuteOnlyWhileNoBossLivesAndThenOneInFive) {
    MoveTo(heroine, 100.0f);
    ASSERT_EQ(Bosses().size(), 1u);
    // A boss lives: the rolls draw nothing and create nothing, minute after minute.
    world.Script({0.0f});
    // 125 s passes the rolls at 60 and 120 s. The extra 5 s keeps each later 60 s step clear of
    // the moment of a roll.
    world.StepSeconds(125.0f, kDt);
    EXPECT_EQ(Bosses().size(), 1u);
    EXPECT_EQ(world.random().Remaining(), 1u) << "no roll is drawn while a boss lives";

    // It dies: its marker goes with its death. The next rolls: 0.25 fails, 0.19 succeeds.
    world.scene().Destroy(Bosses().front()->FindChild("BossMark"));
    // These values take the place of the unused 0. If that were still first in line, the next roll
    // would succeed.
    world.Script({0.25f, 0.19f, 0.0f});
    world.StepSeconds(60.0f, kDt);  // the roll at 180 s
    EXPECT_EQ(Living(), 0u) << "20 is not above 25";
    world.StepSeconds(60.0f, kDt);  // 240 s
    EXPECT_EQ(Living(), 1u) << "20 is above 19";
    EXPECT_EQ(Bosses().size(), 2u);
    world.StepSeconds(60.0f, kDt);  // 300 s: the new boss lives, a 0 would have won
    EXPECT_EQ(Bosses().size(), 2u);
    // Two of the three values were drawn, at 180 and 240 s. The last one remains because the new
    // boss stops the roll at 300 s.
    EXPECT_EQ(world.random().Remaining(), 1u);
}
