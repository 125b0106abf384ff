// The fire rain's burn stays open: every enemy it touches is hit.
#include <gtest/gtest.h>

#include "combat/RainExplodeTrigger.h"
#include "progress/StoreKeys.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::EnemyHealth;
using es::game::RainExplodeTrigger;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

TEST(RainExplodeTriggerTest, RainHitsEveryEnemyItTouchesOnce) {
    TestWorld world;
    es::test::AddCanvas(world);
    // Only the base damage is stored, so one touch costs 10 and takes a knight from 500 to 490.
    keys::BaseRain.Set(world.store(), 10.0f);
    EnemyHealth* knights[] = {es::test::QuietKnight(world, {-15.0f, 0.0f, 0.0f}),
                              es::test::QuietKnight(world, {0.0f, 0.0f, 0.0f}),
                              es::test::QuietKnight(world, {15.0f, 0.0f, 0.0f})};
    // The knights 15 units to either side are within the rain's reach. This one, at 80, is well
    // beyond it and keeps its full 500.
    EnemyHealth* outside = es::test::QuietKnight(world, {80.0f, 0.0f, 0.0f});
    auto* rain =
        es::test::AddSpellObject<RainExplodeTrigger>(world, "Rain", {0.0f, 0.0f, 0.0f}, 20.0f, "Rain");
    // Ten frames pass with the region open and the knights still inside it. If staying in the
    // region counted as a new touch, their health would fall below 490.
    world.Step(10);

    for (EnemyHealth* k : knights) EXPECT_FLOAT_EQ(k->currenthealth, 490.0f);
    EXPECT_FLOAT_EQ(outside->currenthealth, 500.0f);
    EXPECT_TRUE(rain->GetComponent<Collider2D>()->enabled());
}

}  // namespace
