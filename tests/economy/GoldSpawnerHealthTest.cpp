// The gold mine: which strikes schedule throws, when they fall, and what a throw creates.
#include <gtest/gtest.h>

#include <vector>

#include "economy/GoldSpawnerHealth.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::GoldSpawnerHealth;
using es::test::TestWorld;

namespace {

// The builder keeps the pointer and not a copy of the text, so the name must outlive the template;
// the string literals passed here do. The shared tag makes the loot findable and the name tells
// the kinds apart.
TemplateRef LootTemplate(const char* name) {
    return MakeTemplate(name, [name](Scene& scene) {
        GameObject* go = scene.CreateObject(name);
        go->SetTag("Money");
        return go;
    });
}

// A mine with four distinguishable loot templates, away from the origin so that the place of a
// drop can be checked. Each test sets the chances it relies on.
class GoldSpawnerHealthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* go = world.Create("GoldMine");
        go->transform().SetLocalPosition({40.0f, 5.0f, 0.0f});
        mine = go->AddComponent<GoldSpawnerHealth>();
        mine->spawn1 = LootTemplate("Coin");
        mine->spawn2 = LootTemplate("CoinPile");
        mine->spawn3 = LootTemplate("Crystal");
        mine->spawn4 = LootTemplate("Chest");
        world.Step();
    }

    // Looks up all loot by tag and adds 1 for each matching name, so other loot from the same
    // throw does not disturb a count of coins.
    int Count(const char* name) {
        int n = 0;
        for (GameObject* go : world.scene().FindGameObjectsWithTag("Money")) n += go->name() == name;
        return n;
    }

    TestWorld world;
    GoldSpawnerHealth* mine = nullptr;
};

TEST_F(GoldSpawnerHealthTest, EachOfTheFiveRollsSchedulesItsThrowOnlyBelowItsThreshold) {
    // Every throw creates one coin, so the coins count the throws that fell due.
    mine->chance1 = 100.0f;
    struct Case {
        int roll;
        float threshold;
        float delay;
    };
    // Rows follow the order in which a strike draws its rolls, which is not the order of the
    // delays: the second roll falls due first, after 0.5 seconds. Thresholds are percentages.
    for (Case c : {Case{0, 20.0f, 1.0f}, Case{1, 10.0f, 0.5f}, Case{2, 40.0f, 3.0f}, Case{3, 50.0f, 4.0f},
                   Case{4, 10.0f, 2.0f}}) {
        for (bool below : {true, false}) {
            SCOPED_TRACE(testing::Message() << "roll " << c.roll + 1 << (below ? " below" : " above"));
            // 99.9 percent is above the highest threshold, 50, so the four other rolls schedule
            // nothing.
            std::vector<float> rolls(5, 0.999f);
            // A threshold of 20 gives 0.1999 for the round that must throw and 0.2001 for the one
            // that must not.
            rolls[c.roll] = (c.threshold + (below ? -0.01f : 0.01f)) / 100.0f;
            world.Script(rolls);
            // Coins of earlier rounds stay in the scene, so each round compares with its own
            // starting count.
            const int before = Count("Coin");
            mine->ChangeHealth(-30.0f);
            world.StepSeconds(c.delay - 0.05f);
            EXPECT_EQ(Count("Coin"), before);
            // Runs past the longest delay, 4 seconds. A throw scheduled with a wrong delay would
            // still be counted, and none is left to fall into the next round.
            world.StepSeconds(4.1f);
            EXPECT_EQ(Count("Coin"), before + (below ? 1 : 0));
        }
    }
}

TEST_F(GoldSpawnerHealthTest, AStrikeWithEveryRollSucceedingThrowsFiveTimesInDelayOrder) {
    mine->chance1 = 100.0f;
    world.Script({0, 0, 0, 0, 0});
    // A change of zero still counts as a strike, so the amount plays no part in whether the rolls
    // are made.
    mine->ChangeHealth(0.0f);
    float elapsed = 0.0f;
    std::vector<int> counts;
    // Times since the strike, each just past a delay except the first, which lies just before 0.5.
    // The loop steps by the difference, for example 0.5 from 0.55 to 1.05.
    for (float at : {0.45f, 0.55f, 1.05f, 2.05f, 3.05f, 4.05f}) {
        world.StepSeconds(at - elapsed);
        elapsed = at;
        counts.push_back(Count("Coin"));
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(GoldSpawnerHealthTest, AThrowRollsEachTemplateAgainstItsChanceAtTheMine) {
    mine->chance1 = 30.0f;
    mine->chance2 = 60.0f;
    mine->chance3 = 5.0f;
    mine->chance4 = 0.0f;
    world.Script({0.29f, 0.60f, 0.04f, 0.0f});
    // Called directly, so no strike rolls come first and the four scripted values go to the
    // templates in order: 29 is below 30, 60 is not below 60, 4 is below 5.
    mine->Drop();
    world.Step();
    EXPECT_EQ(Count("Coin"), 1);
    EXPECT_EQ(Count("CoinPile"), 0);  // 60 is not above 60
    EXPECT_EQ(Count("Crystal"), 1);
    EXPECT_EQ(Count("Chest"), 0);  // a zero chance never drops
    for (GameObject* go : world.scene().FindGameObjectsWithTag("Money")) {
        EXPECT_FLOAT_EQ(go->transform().position().x, 40.0f);
        EXPECT_FLOAT_EQ(go->transform().position().y, 5.0f);
    }
    // The template with zero chance has used up its roll as well.
    EXPECT_EQ(world.random().Remaining(), 0u);
}

TEST_F(GoldSpawnerHealthTest, TheMineNeverBreaksAndIsStruckByNameToo) {
    mine->chance1 = 100.0f;
    for (int i = 0; i < 3; ++i) {
        // The first roll alone succeeds, so each strike schedules one throw after one second.
        // Three coins at 1.1 seconds show that strikes add up and do not replace a pending throw.
        world.Script({0.0f, 0.999f, 0.999f, 0.999f, 0.999f});
        // Goes through the call by component and method name, which both strings must match. A
        // result of true means the call was carried out.
        EXPECT_TRUE(InvokeEventCall({&mine->gameObject(), "GoldSpawnerHealth", "ChangeHealth", -1.0e6f}));
    }
    world.StepSeconds(1.1f);
    EXPECT_EQ(Count("Coin"), 3);
    EXPECT_TRUE(mine->IsLive());
}

}  // namespace
