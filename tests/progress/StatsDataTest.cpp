// The statistics panel: the seven bonuses of the spent points, as whole numbers.
#include <gtest/gtest.h>

#include "progress/StatsData.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::game;
using namespace es::platform;
using es::test::TestWorld;

namespace {

TEST(StatsData, ShowsTheBonusesOfTheCountsInTheStoreAndFollowsThem) {
    TestWorld world;
    keys::Sta.Set(world.store(), 10);
    keys::Int.Set(world.store(), 5);
    keys::Str.Set(world.store(), 20);
    keys::Dex.Set(world.store(), 41);
    keys::SwiftMage.Set(world.store(), 1);
    GameObject* panel = world.Create("Statistics");
    auto* stats = panel->AddComponent<StatsData>();
    Ref<Text>* labels[] = {&stats->HealthPer1,    &stats->ManaPer1,    &stats->DamagePer1,
                           &stats->SpeedPer1,     &stats->DefensePer1, &stats->CritChancePer1,
                           &stats->CritDamagePer1};
    int i = 0;
    for (Ref<Text>* label : labels)
        *label = world.Create("L" + std::to_string(i++), panel)->AddComponent<Text>();
    world.scene().SpawnAll();
    world.Step();
    // Damage 60 + 61.5 with the perk; halves round away from zero.
    const char* expected[] = {"20", "20", "122", "21", "5", "21", "61"};
    for (int k = 0; k < 7; ++k) EXPECT_EQ((*labels[k])->text, expected[k]) << k;

    keys::Sta.Set(world.store(), 30);  // points spent on the attribute screen
    world.Step();
    EXPECT_EQ(stats->HealthPer1->text, "60");
    EXPECT_EQ(stats->DefensePer1->text, "15");
}

}  // namespace
