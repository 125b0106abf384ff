// A drunk potion's effect, as the behaviours that read its flag apply it, lasts the
// potion's ten seconds and not a frame longer: the doubled strike, the defence in the
// heroine's damage and the enemy's melee turned back on the enemy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "combat/AttackTrigger.h"
#include "progress/StoreKeys.h"
#include "support/EnemyFixtures.h"

using namespace es::platform;
using es::game::Inventory;
using es::test::EnemyBattle;
using es::test::EnemyParts;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

class PotionEffectsTest : public ::testing::Test {
  public:
    void SetUp() override {
        keys::BaseAttack.Set(world.store(), 30.0f);
        // The heroine far from the knight, which stands still: only the test strikes.
        battle =
            std::make_unique<EnemyBattle>(world, EnemyBattle::Setup{.heroineAt = {-3000.0f, 0.0f, 0.0f}});
        GameObject* region = world.Create("CharactersAttack", battle->vitals.character);
        strike = region->AddComponent<es::game::AttackTrigger>();
        es::test::EnemyValues v;
        v.moveSpeed = 0.0f;
        v.health.maxhealth = 10000.0f;
        knight = es::test::CreateEnemy(world, v);
        battle->vitals.Begin(kDt);
        inventory = battle->vitals.inventory;
    }

    void Seconds(float s) { world.Step(static_cast<int>(s / kDt + 0.5f), kDt); }

    /// Health the knight loses to one staff strike.
    float Strike() {
        const float before = knight.health->currenthealth;
        strike->OnTriggerEnter2D(*knight.root->GetComponent<Collider2D>());
        return before - knight.health->currenthealth;
    }
    /// Health the heroine loses to an unmitigated hit of 100.
    float HitHeroine() {
        const float before = battle->heroine().currenthealth;
        battle->heroine().ChangeHealth(-100.0f);
        return before - battle->heroine().currenthealth;
    }
    /// Health the knight loses to its own melee strike.
    float KnightStrikes() {
        const float before = knight.health->currenthealth;
        knight.trigger->Attack();
        return before - knight.health->currenthealth;
    }

    TestWorld world;
    std::unique_ptr<EnemyBattle> battle;
    es::game::AttackTrigger* strike = nullptr;
    EnemyParts knight;
    Inventory* inventory = nullptr;
};

TEST_F(PotionEffectsTest, EachEffectHoldsForTheTenSecondsOfItsPotion) {
    struct Case {
        const char* potion;
        int Inventory::*count;
        std::function<void(Inventory&)> drink;
        std::function<float(PotionEffectsTest&)> probe;
        float plain;
        float underPotion;
    };
    const Case cases[] = {
        {"damage", &Inventory::DamagePotion, [](Inventory& i) { i.UseDamagePotion(); },
         [](PotionEffectsTest& t) { return t.Strike(); }, 30.0f, 60.0f},
        {"defence", &Inventory::DefPotion, [](Inventory& i) { i.UseDefPotion(); },
         [](PotionEffectsTest& t) { return t.HitHeroine(); }, 100.0f, 20.0f},
        {"deflection", &Inventory::NoNamePotion, [](Inventory& i) { i.UseNoNamePotion(); },
         [](PotionEffectsTest& t) { return t.KnightStrikes(); }, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.potion);
        EXPECT_FLOAT_EQ(c.probe(*this), c.plain);
        inventory->*c.count = 1;
        c.drink(*inventory);
        Seconds(0.1f);
        EXPECT_FLOAT_EQ(c.probe(*this), c.underPotion);
        Seconds(9.85f);  // 9.95 s after drinking
        EXPECT_FLOAT_EQ(c.probe(*this), c.underPotion);
        Seconds(0.1f);  // 10.05 s
        EXPECT_FLOAT_EQ(c.probe(*this), c.plain);
    }
}

}  // namespace
