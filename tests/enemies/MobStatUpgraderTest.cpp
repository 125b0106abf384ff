#include <gtest/gtest.h>

#include "enemies/MobStatUpgrader.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::game;
using namespace es::platform;
using es::test::TestWorld;

namespace {

struct Upgrader {
    TestWorld world;
    MobStatUpgrader* up = nullptr;
    Text* label = nullptr;
    Upgrader(int level, int painful, int fatal) {
        if (level) keys::lvl.Set(world.store(), level);
        if (painful) keys::Painful.Set(world.store(), painful);
        if (fatal) keys::Fatal.Set(world.store(), fatal);
        GameObject* canvas = world.Create("Canvas");
        up = canvas->AddComponent<MobStatUpgrader>();
        label = world.Create("Score", canvas)->AddComponent<Text>();
        up->NewScoreT = label;
        world.engine().SetTimeScale(0.0f);  // a battle always starts at full speed
        world.Step();
    }
};

TEST(MobStatUpgrader, FactorDoublesOnTheDifficultysClock) {
    struct Case {
        int painful, fatal;
        float seconds;
    };
    for (Case c : {Case{0, 1, 20}, Case{1, 0, 60}, Case{0, 0, 120}, Case{1, 1, 20}}) {
        Upgrader u(10, c.painful, c.fatal);
        EXPECT_EQ(u.world.engine().timeScale(), 1.0f);
        u.world.StepSeconds(c.seconds, 0.02f);
        EXPECT_NEAR(u.up->Coefficient, 2.0f, 1e-3f) << c.seconds;
        EXPECT_NEAR(u.up->NewScore, 10.0f, 1e-2f);
        EXPECT_EQ(u.label->text, "10");
        EXPECT_NEAR(keys::Score.Get(u.world.store(), 0), 10.0f, 1e-2f);
    }
}

TEST(MobStatUpgrader, LevelZeroNeverGrows) {
    Upgrader u(0, 0, 1);
    u.world.StepSeconds(100);
    EXPECT_EQ(u.up->Coefficient, 1.0f);
    EXPECT_EQ(u.up->NewScore, 0.0f);
    EXPECT_FALSE(keys::Score.Has(u.world.store()));  // 0 is not above the best of 0
}

TEST(MobStatUpgrader, StandsStillWhileBlockedOrADarkKnightLives) {
    Upgrader u(10, 0, 1);
    u.world.StepSeconds(5, 0.02f);
    float held = u.up->Coefficient;
    u.up->Block = true;
    u.world.StepSeconds(5, 0.02f);
    EXPECT_EQ(u.up->Coefficient, held);
    u.up->Block = false;
    GameObject* mark = u.world.Create("Mark");
    mark->SetTag("DarkKnightMark");
    u.world.StepSeconds(5, 0.02f);
    EXPECT_EQ(u.up->Coefficient, held);
    u.world.scene().Destroy(mark);
    u.world.StepSeconds(5.02f, 0.02f);
    EXPECT_NEAR(u.up->Coefficient, 1.5f, 1e-3f);  // resumed where it stopped: 10 s of growth
}

TEST(MobStatUpgrader, BestScoreIsWrittenOnlyAboveTheStoredBest) {
    TestWorld world;
    keys::lvl.Set(world.store(), 10);
    keys::Fatal.Set(world.store(), 1);
    keys::Score.Set(world.store(), 50.0f);
    auto* up = world.Create("Canvas")->AddComponent<MobStatUpgrader>();
    world.StepSeconds(20, 0.02f);
    EXPECT_EQ(keys::Score.Get(world.store(), 0), 50.0f);
    EXPECT_EQ(up->OldScore, 50.0f);
    world.StepSeconds(90, 0.02f);  // score 55 by now
    EXPECT_GT(keys::Score.Get(world.store(), 0), 50.0f);
    EXPECT_EQ(keys::Score.Get(world.store(), 0), up->NewScore);
}

}  // namespace
