// The enemies' mines: what sets each one off, its charges and their regrowth, the
// burst by itself after two minutes, and an ordinary mine from its template that
// the heroine walks into on a floor while a knight walks through it.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "enemies/MobMineExplosionSpawn.h"
#include "platform/data/AssetDb.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::EnemyMine;
using es::game::MobConMineExplosionSpawn;
using es::game::MobMineExplosionSpawn;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

class MobMineExplosionSpawnTest : public ::testing::Test {
  protected:
    /// A mine of kind T at (x, 0) whose bursts are objects named "Burst", created
    /// at its "BurstPoint" 2 units above it.
    template <class T>
    T* Mine(float coefficient = 1.0f, bool threeMines = false, float x = 0.0f) {
        // The canvas is made once per test, so the coefficient passed for the first mine holds for
        // every later one, and a different value in a second call has no effect.
        if (!canvas.canvas) canvas = es::test::AddCanvas(world, coefficient);
        GameObject* go = world.Create("Mine");
        go->transform().SetPosition({x, 0.0f, 0.0f});
        GameObject* point = world.Create("BurstPoint", go);
        point->transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
        // The fields are filled in before the test's first step, so the mine already has its burst
        // template, spawn point and charge setting when it starts running.
        T* mine = go->AddComponent<T>();
        mine->Explosion = es::test::MarkerTemplate("Burst");
        mine->ExplosionSpawnPoint = point;
        mine->ThreeMines = threeMines;
        return mine;
    }

    /// Something tagged `tag` runs into `mine`.
    void Touch(EnemyMine* mine, const char* tag) {
        // The visitor is named after its tag and looked up by that name, so repeated touches come
        // from the same object and a new one is made only for the first.
        GameObject* visitor = world.scene().Find(tag);
        if (!visitor) {
            visitor = world.Create(tag);
            visitor->SetTag(tag);
            world.scene().Spawn(visitor);
        }
        // The handler is called directly with a collision that carries only the other object. A
        // touch therefore acts at once, without a physics step, and charges can be checked between
        // two touches.
        Collision2D collision;
        collision.gameObject = visitor;
        mine->OnCollisionEnter2D(collision);
    }

    // Counts bursts among the root objects and skips those already being destroyed. Earlier bursts
    // stay in the count, so expectations within a test are running totals.
    int Bursts() {
        int n = 0;
        for (GameObject* root : world.scene().roots())
            if (root->name() == "Burst" && !root->IsDestroying()) ++n;
        return n;
    }
    // Reads through the mine's pointer, so it suits the moment right after a touch. Where steps
    // may already have removed the object, the tests search for it by name instead.
    static bool Gone(const EnemyMine* mine) { return mine->IsDestroying(); }

    TestWorld world;
    es::test::CanvasParts canvas;
};

TEST_F(MobMineExplosionSpawnTest, APlainMineBurstsAndGoesAtTheHeroinesFirstTouch) {
    auto* mine = Mine<MobMineExplosionSpawn>();
    world.Step();
    Touch(mine, "Enemy");  // the enemies' own mine lets them pass
    EXPECT_EQ(Bursts(), 0);
    Touch(mine, "Player");
    EXPECT_EQ(Bursts(), 1);
    EXPECT_TRUE(Gone(mine));
    GameObject* burst = world.scene().Find("Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->transform().position(), (Vec3{0.0f, 2.0f, 0.0f}));
}

TEST_F(MobMineExplosionSpawnTest, AChargedMineTakesThreeTouchesAndTheDiveEndsItAtOnce) {
    // The coefficient of 1 is too low to charge a mine, so the three charges here come from the
    // ThreeMines flag alone.
    auto* mine = Mine<MobMineExplosionSpawn>(1.0f, true);
    world.Step();
    Touch(mine, "Player");
    Touch(mine, "Player");
    EXPECT_FALSE(Gone(mine));
    // Each touch takes one charge and makes one burst: 3 to 2 to 1, and the third touch ends the
    // mine with three bursts in all.
    EXPECT_EQ(mine->Charges, 1);
    Touch(mine, "Player");
    EXPECT_TRUE(Gone(mine));
    EXPECT_EQ(Bursts(), 3);

    auto* full = Mine<MobMineExplosionSpawn>(1.0f, true, 50.0f);
    world.Step();
    Touch(full, "Ulta");
    EXPECT_TRUE(Gone(full));
    // The dive does not spend charges one by one: Charges still reads 3 although the mine is
    // ending, and the total rises by a single burst, from 3 to 4.
    EXPECT_EQ(full->Charges, 3);
    EXPECT_EQ(Bursts(), 4);
}

TEST_F(MobMineExplosionSpawnTest, TheControlledMineBurstsOnEnemiesOnly) {
    auto* mine = Mine<MobConMineExplosionSpawn>(1.0f, true);
    world.Step();
    // Both of the heroine's tags are tried, since the ordinary mine reacts to each of them and the
    // controlled one must ignore both.
    Touch(mine, "Player");
    Touch(mine, "Ulta");
    EXPECT_EQ(Bursts(), 0);
    Touch(mine, "Enemy");
    Touch(mine, "Enemy");
    EXPECT_FALSE(Gone(mine));
    Touch(mine, "Enemy");
    EXPECT_TRUE(Gone(mine));
    EXPECT_EQ(Bursts(), 3);
}

struct StrengthCase {
    float coefficient;
    bool charged;
};

class MobMineStrengthTest : public MobMineExplosionSpawnTest,
                            public ::testing::WithParamInterface<StrengthCase> {};

TEST_P(MobMineStrengthTest, StrongEnemiesLayChargedMines) {
    const StrengthCase c = GetParam();
    // Both kinds start with ThreeMines false, so a true value after the step can only come from
    // the coefficient.
    auto* ordinary = Mine<MobMineExplosionSpawn>(c.coefficient);
    auto* controlled = Mine<MobConMineExplosionSpawn>(c.coefficient);
    world.Step();
    EXPECT_EQ(ordinary->ThreeMines, c.charged);
    EXPECT_EQ(controlled->ThreeMines, c.charged);
}

// The values 74.9 and 75 pin the limit: 75 itself already counts as strong.
INSTANTIATE_TEST_SUITE_P(Factors, MobMineStrengthTest,
                         ::testing::Values(StrengthCase{1.0f, false}, StrengthCase{74.9f, false},
                                           StrengthCase{75.0f, true}, StrengthCase{200.0f, true}));

TEST_F(MobMineExplosionSpawnTest, AChargeUsedEarlyGrowsBackAtFiveSecondsThenTheChainEndsForGood) {
    auto* ordinary = Mine<MobMineExplosionSpawn>(1.0f, true);
    auto* controlled = Mine<MobConMineExplosionSpawn>(1.0f, true, 50.0f);
    world.Step();
    // The charge is used at 1 s, yet it returns at 5 s and not at 6 s, so the regrowth clock runs
    // from the start of the mine and not from the touch.
    world.StepSeconds(1.0f);
    Touch(ordinary, "Player");
    Touch(controlled, "Enemy");
    EXPECT_EQ(ordinary->Charges, 2);
    world.StepSeconds(3.9f);  // 4.9 s
    EXPECT_EQ(ordinary->Charges, 2);
    world.StepSeconds(0.2f);  // 5.1 s
    EXPECT_EQ(ordinary->Charges, 3);
    EXPECT_EQ(controlled->Charges, 3);

    // The next regrowth, at 10 s, finds the mine full and ends the chain: a charge
    // used after that stays used.
    world.StepSeconds(5.0f);
    // About 10.1 s have passed here, just after the second regrowth time.
    Touch(ordinary, "Player");
    Touch(controlled, "Enemy");
    // This runs to about 21 s, past 15 s and 20 s, where a chain that was still going would have
    // restored the charge.
    world.StepSeconds(11.0f);
    EXPECT_EQ(ordinary->Charges, 2);
    EXPECT_EQ(controlled->Charges, 2);
}

TEST_F(MobMineExplosionSpawnTest, EveryMineBurstsByItselfTwoMinutesAfterItWasLaid) {
    auto* ordinary = Mine<MobMineExplosionSpawn>();
    auto* controlled = Mine<MobConMineExplosionSpawn>(1.0f, false, 50.0f);
    world.Step();
    // Steps of 0.1 s keep the two simulated minutes to about 1200 steps. The checks fall at 119.8
    // s and 120.2 s, on either side of the limit.
    world.StepSeconds(119.8f, 0.1f);
    EXPECT_EQ(Bursts(), 0);
    EXPECT_FALSE(Gone(ordinary));
    EXPECT_FALSE(Gone(controlled));
    world.StepSeconds(0.4f, 0.1f);
    EXPECT_EQ(Bursts(), 2);
    // Both mines are named "Mine", so finding none proves that both are gone. Their pointers are
    // not used after this wait.
    EXPECT_EQ(world.scene().Find("Mine"), nullptr);
}

// ---- the template in play --------------------------------------------------------------------

TEST_F(MobMineExplosionSpawnTest, TheHeroineWalkingIntoTheMineOfTheTemplateSetsItOffAndAKnightWalksThrough) {
    es::test::EnemyBattle::Setup setup;
    setup.heroineAt = {-10.0f, 1.0f, 0.0f};
    es::test::EnemyBattle battle(world, setup);
    es::test::AddFloor(world, 0.0f);
    AssetDb::TemplateResult mineTemplate = world.engine().Get<AssetDb>().LoadTemplate("hazards/EnemyMine");
    ASSERT_TRUE(mineTemplate.errors.empty()) << mineTemplate.errors.front();
    GameObject* mine =
        world.scene().Instantiate(mineTemplate.templ, {10.0f, 3.0f, 0.0f}, Rotation::Identity());
    // A knight dropped onto the mine falls through it to the floor and does not set it off.
    es::test::EnemyValues knightValues;
    knightValues.gravityScale = 20.0f;
    es::test::EnemyParts knight = es::test::CreateEnemy(world, knightValues, {10.0f, 2.0f, 0.0f});
    // A knight that walked would leave the mine's column before falling through it.
    knight.walk->moveSpeed = 0.0f;
    world.StepSeconds(1.0f, kDt);
    // This must hold before the next lines read the position through the mine pointer, because a
    // mine that had gone off would no longer be there.
    ASSERT_NE(world.scene().Find("EnemyMine"), nullptr);
    EXPECT_NEAR(mine->transform().position().y, 1.2f, 0.3f);  // it settled on the floor
    EXPECT_NEAR(knight.root->transform().position().y, 2.0f,
                0.3f);  // and the knight stands on the floor through it
    // The knight is moved 50 units past the mine so that the heroine, coming from x -10, meets the
    // mine and not him.
    knight.root->transform().SetPosition({60.0f, 2.0f, 0.0f});

    // The step limit makes a mine that never goes off fail the check below instead of looping
    // forever.
    for (int i = 0; i < 120 && world.scene().Find("EnemyMine"); ++i) {
        // The speed is set again before every step, so contact with the floor cannot bring her to
        // a halt on the way.
        battle.heroineBody->velocity.x = 20.0f;
        world.Step(1, kDt);
    }
    EXPECT_EQ(world.scene().Find("EnemyMine"), nullptr);
    // The mine is gone before her health is read; these extra steps leave its burst time to act on
    // her.
    world.StepSeconds(0.1f, kDt);
    EXPECT_LT(battle.heroine().currenthealth, battle.heroine().maxhealth);
    EXPECT_FLOAT_EQ(knight.health->currenthealth, knight.health->maxhealth);
}

}  // namespace
