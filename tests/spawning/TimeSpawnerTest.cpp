// The timed spawner's two cycles: its first template from 5 s and then every
// 5.01 s, its boss from 25 s and then every 20.1 s, whatever is still alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "spawning/TimeSpawner.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::TimeSpawner;
using es::test::TestWorld;

namespace {

TemplateRef Named(const char* name) {
    return MakeTemplate(name, [name](Scene& scene) { return scene.CreateObject(name); });
}

class TimeSpawnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* camp = world.Create("Camp");
        camp->transform().SetPosition({40.0f, 12.0f, 0.0f});
        spawner = camp->AddComponent<TimeSpawner>();
        spawner->coinSprayerPf = Named("CoinSprayer");
        spawner->Boss = Named("Boss");
        world.Step();  // created: the clocks start
    }
    std::vector<GameObject*> All(const std::string& name) {
        std::vector<GameObject*> found;
        for (GameObject* root : world.scene().roots())
            if (root->name() == name) found.push_back(root);
        return found;
    }
    int Count(const char* name) { return static_cast<int>(All(name).size()); }
    /// Runs until `seconds` after creation.
    void RunUntil(float seconds) {
        while (world.engine().time().time < start + seconds) world.Step();
    }

    TestWorld world;
    TimeSpawner* spawner = nullptr;
    float start = 0.0f;
};

}  // namespace

TEST_F(TimeSpawnerTest, CreatesItsTemplateEveryPeriodAndItsBossOnTheLongerOneFromItsOwnPlace) {
    start = world.engine().time().time;
    // (seconds after creation, first templates by then, bosses by then)
    struct Case {
        float at;
        int mobs, bosses;
    };
    // Templates at 5, 10.01, 15.02, ... 45.08 and bosses at 25 and 45.1 (each a frame
    // or two later at 60 frames a second): counted between them.
    for (const Case c : {Case{4.9f, 0, 0}, Case{5.2f, 1, 0}, Case{9.9f, 1, 0}, Case{10.3f, 2, 0},
                         Case{24.9f, 4, 0}, Case{25.2f, 5, 1}, Case{44.9f, 8, 1}, Case{45.6f, 9, 2}}) {
        RunUntil(c.at);
        EXPECT_EQ(Count("CoinSprayer"), c.mobs) << "at " << c.at << " s";
        EXPECT_EQ(Count("Boss"), c.bosses) << "at " << c.at << " s";
    }
    for (GameObject* boss : All("Boss")) {
        EXPECT_EQ(boss->transform().position().x, 40.0f);
        EXPECT_EQ(boss->transform().position().y, 12.0f);
    }
}

TEST_F(TimeSpawnerTest, AnEmptySlotCreatesNothingAndTheOtherCycleGoesOn) {
    start = world.engine().time().time;
    spawner->coinSprayerPf = nullptr;
    RunUntil(25.1f);
    EXPECT_EQ(Count("CoinSprayer"), 0);
    EXPECT_EQ(Count("Boss"), 1);
    RunUntil(46.0f);
    EXPECT_EQ(Count("Boss"), 2) << "nothing limits how many are about";
}
