// What each enemy kind drops when it dies: every filled drop slot, at the chance it
// has in a battle at growth factor 1, creates its pickup with its amount, and a
// roll just above that chance creates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/Crystalgiver.h"
#include "economy/Gold.h"
#include "platform/data/AssetDb.h"
#include "support/GameFixtures.h"

using namespace es::platform;
using es::game::EnemyHealth;
using es::test::TestWorld;

namespace {

// The expected result of one slot. An amount of 0 also covers a pickup without that component,
// because the test reads a missing FlyingGold or FlyingCrystal as 0.
struct Drop {
    const char* pickup;
    float gold;
    float crystal;
    float chance;  ///< after the growth factor 1 is applied: the first slot is a tenth, the rest 1.1 x
};

// Position in the list is the slot number, so the first entry is checked against chance1. By the
// rule noted at Drop::chance, 66 stands for a base of 60 and the leading 5 for a base of 50.
const std::vector<Drop> kCommon = {{"Crystal", 0, 1, 5.0f},
                                   {"GoldCoin", 1, 0, 66.0f},
                                   {"GoldCoin", 1, 0, 33.0f},
                                   {"GoldPouch", 5, 0, 8.8f},
                                   {"CrystalCluster", 0, 3, 1.1f}};
const std::vector<Drop> kTough = {{"Crystal", 0, 1, 8.0f},
                                  {"GoldCoin", 1, 0, 77.0f},
                                  {"GoldCoin", 1, 0, 55.0f},
                                  {"GoldPouch", 5, 0, 16.5f},
                                  {"CrystalCluster", 0, 3, 2.2f}};
// Four entries, so slots 5 to 12 are tested as empty for the kinds that use this table.
const std::vector<Drop> kWeak = {
    {"Crystal", 0, 1, 3.0f}, {"GoldCoin", 1, 0, 55.0f}, {"GoldCoin", 1, 0, 22.0f}, {"GoldPouch", 5, 0, 5.5f}};

// Several kinds share one table through the pointer, which the test dereferences without a check,
// so it must not be null.
struct Kind {
    const char* name;
    const std::vector<Drop>* drops;
};

const std::vector<Kind> kKinds = {
    {"enemies/StarterKnight", &kWeak},  {"enemies/BatSimple", &kWeak},    {"enemies/SimpleKnight", &kCommon},
    {"enemies/AttackKnight", &kCommon}, {"enemies/FastKnight", &kCommon}, {"enemies/BatAttacker", &kCommon},
    {"enemies/TankKnight", &kTough},    {"enemies/RegenKnight", &kTough}, {"enemies/BatTank", &kTough}};

// Returns whatever carries the tag, including leftovers of an earlier round, which is why each
// round ends by destroying its pickups.
std::vector<GameObject*> Dropped(TestWorld& world) {
    return world.scene().FindGameObjectsWithTag("Money");
}

TEST(EnemyDropsTest, EachSlotDropsItsPickupJustBelowItsChanceAndNothingJustAbove) {
    TestWorld world;
    es::test::AddSounds(world);
    es::test::AddCanvas(world, 1.0f);
    world.Step();
    // Grows by 50 before each enemy is created, so the first stands at x = 50 and no two share a
    // place in this one world.
    float x = 0.0f;
    for (const Kind& kind : kKinds) {
        TemplateRef templ = world.engine().Get<AssetDb>().LoadTemplate(kind.name).templ;
        ASSERT_TRUE(templ) << kind.name;
        for (size_t slot = 0; slot < 12; ++slot) {
            for (bool below : {true, false}) {
                const bool filled = slot < kind.drops->size();
                // An empty slot has no chance to stand just above, so it gets one round, with the
                // luckiest roll. A weak kind thus takes 4 x 2 + 8 = 16 rounds.
                if (!filled && !below) continue;
                SCOPED_TRACE(testing::Message()
                             << kind.name << " slot " << slot + 1 << (below ? " below" : " above"));
                GameObject* go =
                    world.scene().Instantiate(templ, {x += 50.0f, 0.0f, 0.0f}, Rotation::Identity());
                world.Step();  // created and scaled
                EnemyHealth* enemy = go->GetComponent<EnemyHealth>();
                // 0.9999 means 99.99 percent, above the highest chance in the tables (77), so the
                // other slots fail and the slot under test alone decides the outcome.
                std::vector<float> rolls(12, 0.9999f);
                if (filled) {
                    const Drop& d = (*kind.drops)[slot];
                    // Indexing binds tighter than the star, so this picks the slot's pointer and
                    // then reads through it. The value is copied before the temporary vector is
                    // gone.
                    const float chance = *std::vector<float*>{
                        &enemy->chance1, &enemy->chance2,  &enemy->chance3,  &enemy->chance4,
                        &enemy->chance5, &enemy->chance6,  &enemy->chance7,  &enemy->chance8,
                        &enemy->chance9, &enemy->chance10, &enemy->chance11, &enemy->chance12}[slot];
                    EXPECT_NEAR(chance, d.chance, 1e-4f);
                    // Chances are percentages and rolls are fractions: a chance of 66 gives 0.6599
                    // for the round that must drop and 0.6601 for the one that must not.
                    rolls[slot] = (chance + (below ? -0.01f : 0.01f)) / 100.0f;
                } else {
                    rolls[slot] = 0.0f;  // an empty slot drops nothing even on the luckiest roll
                }
                // Scripted after the creation step, directly before the death, so that the death
                // takes the rolls from the first one on.
                world.Script(rolls);
                enemy->currenthealth = 0.0f;
                world.Step();  // the death rolls
                // Empty slots draw a roll too. That keeps rolls[slot] lined up with its slot;
                // skipping a draw would shift the later ones.
                EXPECT_EQ(world.random().Drawn(), 12u);
                std::vector<GameObject*> dropped = Dropped(world);
                if (!filled || !below) {
                    EXPECT_TRUE(dropped.empty());
                } else {
                    // An assertion that ends the test, because the lines below index the first
                    // element.
                    ASSERT_EQ(dropped.size(), 1u);
                    const Drop& d = (*kind.drops)[slot];
                    EXPECT_EQ(dropped[0]->name(), d.pickup);
                    auto* gold = dropped[0]->GetComponent<es::game::FlyingGold>();
                    auto* crystal = dropped[0]->GetComponent<es::game::FlyingCrystal>();
                    // Both amounts are checked on each pickup, so a coin that also carried crystal
                    // would fail.
                    EXPECT_FLOAT_EQ(gold ? gold->gold : 0.0f, d.gold);
                    EXPECT_FLOAT_EQ(crystal ? crystal->crystal : 0.0f, d.crystal);
                }
                // The world is shared by all rounds. Pickups and enemy must be gone, with a step
                // to complete it, before the next round counts tagged objects.
                for (GameObject* pickup : Dropped(world)) world.scene().Destroy(pickup);
                world.scene().Destroy(go);
                world.Step();
            }
        }
    }
}

}  // namespace
