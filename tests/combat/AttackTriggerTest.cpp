// The staff strike's damage and what a contact of the open region does.
#include <gtest/gtest.h>

#include "combat/AttackTrigger.h"
#include "economy/GoldSpawnerHealth.h"
#include "progress/StoreKeys.h"
#include "support/GameFixtures.h"

using namespace es::platform;
using es::game::AttackTrigger;
using es::game::EnemyHealth;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// The store gives base 20, bought 4 and a 50 percent bonus, so a plain hit is (20 + 4) x 1.5 = 36
// against a knight with 200 health.
class AttackTriggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        es::test::AddSounds(world);
        canvas = es::test::AddCanvas(world);
        // These keys must be stored before the heroine is added, because the bonus is read when
        // her trigger is created and not again later.
        keys::BaseAttack.Set(world.store(), 20.0f);
        keys::BoughtAttack.Set(world.store(), 4.0f);
        keys::DamagePer.Set(world.store(), 50.0f);
        heroine = es::test::AddHeroine(world);
        knight = es::test::CreateKnight(world, {.maxhealth = 200.0f, .maxMana = 0.0f}, {50.0f, 0.0f, 0.0f});
        world.Step();
    }

    /// The knight's collider entering the strike region.
    void Touch(EnemyHealth* enemy) { heroine.trigger->OnTriggerEnter2D(*enemy->GetComponent<Collider2D>()); }

    std::string LastText(const char* templ) {
        GameObject* go = world.scene().Find(templ);
        return go ? go->GetComponent<WorldText>()->text : "<none>";
    }

    TestWorld world;
    es::test::CanvasParts canvas;
    es::test::HeroineParts heroine;
    EnemyHealth* knight = nullptr;
};

TEST_F(AttackTriggerTest, DamageIsBasePlusBoughtRaisedByTheBonus) {
    EXPECT_FLOAT_EQ(heroine.trigger->damage, 36.0f);
    Touch(knight);
    EXPECT_FLOAT_EQ(knight->currenthealth, 164.0f);
    EXPECT_EQ(LastText("FloatingDamage"), "-36");
    EXPECT_FALSE(heroine.trigger->damageX2);
}

// The potion doubles the finished 36 to 72, leaving 200 - 72 = 128.
TEST_F(AttackTriggerTest, DamagePotionDoublesTheHit) {
    canvas.inventory->DamagePotionInUse = true;
    Touch(knight);
    EXPECT_FLOAT_EQ(knight->currenthealth, 128.0f);
    EXPECT_TRUE(heroine.trigger->damageX2);
}

// Both doublings multiply: 36 becomes 72 with the potion and 144 with the 100 percent critical
// bonus, leaving 56. No plain damage text may appear beside the critical one.
TEST_F(AttackTriggerTest, CriticalHitWithThePotionGoesThroughTheCriticalEntryPoint) {
    heroine.trigger->CritChancePer = 100.0f;
    heroine.trigger->CritDamagePer = 100.0f;
    canvas.inventory->DamagePotionInUse = true;
    Touch(knight);
    EXPECT_FLOAT_EQ(knight->currenthealth, 56.0f);
    EXPECT_EQ(LastText("FloatingDamageCrit"), "-144!");
    EXPECT_EQ(world.scene().Find("FloatingDamage"), nullptr);
    EXPECT_EQ(es::test::Sound(world, "CritSound")->playCount(), 1);
}

TEST_F(AttackTriggerTest, CriticalChanceDecidesEveryContact) {
    struct Case {
        float chance;
        float u;
        bool critical;
    };
    // The pair at 30 percent pins the edge: 0.29 is critical and 0.30 is not, so the roll must be
    // strictly below the chance. For the same reason chance 0 fails even on a roll of 0.
    for (Case c : {Case{0.0f, 0.0f, false}, Case{100.0f, 0.999f, true}, Case{30.0f, 0.29f, true},
                   Case{30.0f, 0.30f, false}}) {
        heroine.trigger->CritChancePer = c.chance;
        // The world is shared by all the cases, so the sound is counted as a difference for each
        // contact.
        const int before = es::test::Sound(world, "CritSound")->playCount();
        world.Script({c.u});
        Touch(knight);
        EXPECT_EQ(es::test::Sound(world, "CritSound")->playCount() - before, c.critical ? 1 : 0)
            << c.chance << " " << c.u;
    }
}

TEST_F(AttackTriggerTest, PotionDrunkMidFightCountsAtTheNextContact) {
    Touch(knight);
    canvas.inventory->DamagePotionInUse = true;
    Touch(knight);
    EXPECT_FLOAT_EQ(knight->currenthealth, 200.0f - 36.0f - 72.0f);
}

TEST_F(AttackTriggerTest, ContactWithSomethingElseDoesNothing) {
    GameObject* wall = world.Create("Wall");
    auto* box = wall->AddComponent<BoxCollider2D>();
    world.Step();
    // The count is taken after the step, so only a roll drawn by the contact itself could change
    // it.
    const size_t drawn = world.random().Drawn();
    heroine.trigger->OnTriggerEnter2D(*box);
    EXPECT_EQ(world.random().Drawn(), drawn);
    EXPECT_FLOAT_EQ(knight->currenthealth, 200.0f);
}

TEST_F(AttackTriggerTest, StrikingAGoldMineSchedulesItsThrows) {
    GameObject* go = world.Create("GoldMine");
    auto* box = go->AddComponent<BoxCollider2D>();
    auto* mine = go->AddComponent<es::game::GoldSpawnerHealth>();
    world.Step();
    world.Script({0.0f, 0.999f, 0.999f, 0.999f, 0.999f});  // only the first of its five rolls succeeds
    heroine.trigger->OnTriggerEnter2D(*box);
    EXPECT_TRUE(mine->IsInvoking("Drop"));
    // Nothing left in the script means all five rolls were drawn, although the first had already
    // succeeded.
    EXPECT_EQ(world.random().Remaining(), 0u);
}

// Reading the bonus again would give 34 x 2 = 68 instead of 51, and reading the critical chance
// again would give 80 instead of 0.
TEST_F(AttackTriggerTest, LevelUpRefreshKeepsTheBonusReadWhenCreated) {
    keys::BaseAttack.Set(world.store(), 30.0f);
    keys::DamagePer.Set(world.store(), 100.0f);
    keys::CritChancePer.Set(world.store(), 80.0f);
    heroine.trigger->UpdateAttack();
    EXPECT_FLOAT_EQ(heroine.trigger->damage, 51.0f);  // (30 + 4) x 1.5
    EXPECT_FLOAT_EQ(heroine.trigger->DamagePer, 50.0f);
    EXPECT_FLOAT_EQ(heroine.trigger->CritChancePer, 0.0f);
}

TEST_F(AttackTriggerTest, MissingKeysKeepTheFieldValues) {
    // A second world is needed because the fixture's store already holds the attack keys. The
    // fields are set before the first step, which works out the damage.
    TestWorld fresh;
    GameObject* go = fresh.Create("CharactersAttack");
    auto* t = go->AddComponent<AttackTrigger>();
    t->BaseAttack = 10.0f;
    t->CritDamagePer = 100.0f;
    fresh.Step();
    EXPECT_FLOAT_EQ(t->damage, 10.0f);
    EXPECT_FLOAT_EQ(t->CritDamagePer, 100.0f);
}

}  // namespace
