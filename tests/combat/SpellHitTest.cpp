// The damage every spell and blast dealer passes to an enemy: base and bought
// damage raised by the bonus, the critical hit and the damage potion.
#include <gtest/gtest.h>

#include <functional>

#include "combat/CombatLog.h"
#include "combat/DmgOnCollide.h"
#include "combat/ExplosionDmg.h"
#include "combat/FireBallExplodeTrigger.h"
#include "combat/RainExplodeTrigger.h"
#include "economy/GoldSpawnerHealth.h"
#include "progress/StoreKeys.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::CombatLog;
using es::game::DamageKind;
using es::game::EnemyHealth;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

/// One dealer kind: its keys and how to put it on an object.
struct DealerKind {
    const char* name;
    // Pointers to the keys let one test body write the stored damage of whichever dealer it is
    // given.
    const es::game::FloatKey* base;
    const es::game::FloatKey* bought;
    DamageKind kind;
    // Returns the dealer as a plain Behaviour, which is enough for the tests to call its
    // OnTriggerEnter2D without knowing its type.
    std::function<Behaviour*(TestWorld&)> add;
};

template <class T>
std::function<Behaviour*(TestWorld&)> Adder() {
    // The dealer stands 100 units above the origin, away from the knight there and from the gold
    // mine at 200, so the hit under test comes from the direct call and not from a touch during
    // the step.
    return [](TestWorld& w) { return es::test::AddSpellObject<T>(w, "Dealer", {0.0f, 100.0f, 0.0f}); };
}

// The names serve twice: they form the first half of the test names, and the gold mine test looks
// its dealer up by them.
const DealerKind kDealers[] = {
    {"Fireball", &keys::BaseFireball, &keys::BoughtFireball, DamageKind::Fireball,
     Adder<es::game::FireBallExplodeTrigger>()},
    {"Rain", &keys::BaseRain, &keys::BoughtRain, DamageKind::Rain, Adder<es::game::RainExplodeTrigger>()},
    {"Mine", &keys::BaseMine, &keys::BoughtMine, DamageKind::Mine, Adder<es::game::ExplosionDmg>()},
    {"Air", &keys::BaseAir, &keys::BoughtAir, DamageKind::Air, Adder<es::game::DmgOnCollide>()},
};

struct HitCase {
    const char* name;
    bool critical;
    bool potion;
    float healthLost;
};

// With 20 base, 6 bought and a bonus of 50 %, a plain hit costs (20 + 6) * 1.5 = 39. The critical
// bonus of 100 % doubles that to 78, the potion also doubles it, and the two multiply: 39 * 2 * 2
// = 156.
const HitCase kHits[] = {
    {"Plain", false, false, 39.0f},
    {"Critical", true, false, 78.0f},
    {"Potion", false, true, 78.0f},
    {"CriticalUnderPotion", true, true, 156.0f},
};

class SpellHitTest : public ::testing::TestWithParam<std::tuple<DealerKind, HitCase>> {};

TEST_P(SpellHitTest, DamageIsRaisedByTheBonusDoubledByACriticalHitAndByThePotion) {
    const auto& [dealer, hit] = GetParam();
    TestWorld world;
    es::test::CanvasParts canvas = es::test::AddCanvas(world);
    canvas.inventory->DamagePotionInUse = hit.potion;
    // The store is filled before the dealer is added and stepped, because the dealer works with
    // the values it finds there at its start.
    dealer.base->Set(world.store(), 20.0f);
    dealer.bought->Set(world.store(), 6.0f);
    keys::DamagePer.Set(world.store(), 50.0f);
    keys::CritChancePer.Set(world.store(), 30.0f);
    keys::CritDamagePer.Set(world.store(), 100.0f);
    EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, 0.0f, 0.0f});
    Behaviour* d = dealer.add(world);
    world.Step();

    // The critical roll draws one value: 0.2 succeeds against 30 %, 0.5 fails.
    world.Script({hit.critical ? 0.2f : 0.5f});
    // Calling the handler directly gives exactly one hit with no frame in between, so health and
    // tally can be read at once. A plain hit leaves 500 - 39 = 461.
    d->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_FLOAT_EQ(knight->currenthealth, 500.0f - hit.healthLost);
    // The tally is kept per damage kind, so a dealer that reported under another kind would leave
    // this one at 0 hits.
    const CombatLog::Tally& tally = world.engine().Get<CombatLog>().of(dealer.kind);
    EXPECT_EQ(tally.hits, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(tally.damage), hit.healthLost);
}

INSTANTIATE_TEST_SUITE_P(Dealers, SpellHitTest,
                         ::testing::Combine(::testing::ValuesIn(kDealers), ::testing::ValuesIn(kHits)),
                         [](const auto& info) {
                             // Joins both names into one, such as FireballCritical, which keeps
                             // each of the sixteen combinations distinct.
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

struct MineCase {
    const char* dealer;
    bool notifies;
};

class SpellHitGoldMineTest : public ::testing::TestWithParam<MineCase> {};

TEST_P(SpellHitGoldMineTest, TheFireSpellsAndTheDiveTellAGoldMineAndTheMineBlastDoesNot) {
    TestWorld world;
    const DealerKind* kind = nullptr;
    // A case whose name matches no dealer leaves kind null, and the assertion below stops the test
    // before it is used.
    for (const DealerKind& d : kDealers)
        if (std::string(d.name) == GetParam().dealer) kind = &d;
    ASSERT_NE(kind, nullptr);
    GameObject* mine = world.Create("GoldMine");
    mine->transform().SetPosition({0.0f, 200.0f, 0.0f});
    auto* box = mine->AddComponent<BoxCollider2D>();
    box->isTrigger = true;  // a mine is struck even through a region
    auto* gold = mine->AddComponent<es::game::GoldSpawnerHealth>();
    Behaviour* d = kind->add(world);
    world.Step();

    world.Script({0.0f});  // the mine's first throw succeeds when it is told
    d->OnTriggerEnter2D(*box);
    // A mine that has been told schedules its "Drop" call. This is checked before another step
    // runs, while the call is still pending.
    EXPECT_EQ(gold->IsInvoking("Drop"), GetParam().notifies);
}

INSTANTIATE_TEST_SUITE_P(Dealers, SpellHitGoldMineTest,
                         ::testing::Values(MineCase{"Fireball", true}, MineCase{"Rain", true},
                                           MineCase{"Air", true}, MineCase{"Mine", false}),
                         [](const auto& info) { return std::string(info.param.dealer); });

// With nothing in the store the fields keep the values set here, and the first step works out the
// damage from them: (10 + 2) * (1 + 100 / 100) = 24. They must be set before that step.
TEST(SpellHitTest, ADealerWithoutStoredValuesKeepsItsAuthoredOnes) {
    TestWorld world;
    auto* rain = es::test::AddSpellObject<es::game::RainExplodeTrigger>(world, "Rain", {});
    rain->BaseRain = 10.0f;
    rain->BoughtRain = 2.0f;
    rain->DamagePer = 100.0f;
    world.Step();
    EXPECT_FLOAT_EQ(rain->damage, 24.0f);
}

}  // namespace
