#include <gtest/gtest.h>

#include "enemies/MobStatUpgrader.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::game;
using namespace es::platform;
using es::test::TestWorld;

namespace {

// The factor as the rules give it: single precision, these operations in this order.
float Grown(float t, int lvl, int painful, int fatal) {
    const float level = static_cast<float>(lvl);
    if (fatal == 1) return ((t / 200.0f) * level) + 1.0f;
    if (painful == 1) return ((t / 200.0f) * level) / 3.0f + 1.0f;
    return ((t / 200.0f) * level) / 6.0f + 1.0f;
}

// The level clock after `frames` frames of `dt`, added up in single precision as the game does.
float Clock(int frames, float dt) {
    float t = 0.0f;
    for (int i = 0; i < frames; ++i) t += dt;
    return t;
}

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
        const int frames = static_cast<int>(c.seconds / 0.02f + 0.5f);
        u.world.Step(frames, 0.02f);
        const float factor = Grown(Clock(frames, 0.02f), 10, c.painful, c.fatal);
        EXPECT_EQ(u.up->Coefficient, factor) << c.seconds;
        EXPECT_NEAR(factor, 2.0f, 1e-3f);
        EXPECT_EQ(u.up->NewScore, factor * 10.0f - 10.0f);
        EXPECT_EQ(u.label->text, "10");
        EXPECT_EQ(keys::Score.Get(u.world.store(), 0), u.up->NewScore);
    }
}

TEST(MobStatUpgrader, FactorIsTheSinglePrecisionFormulaExactly) {
    struct Case {
        int level, painful, fatal, frames;
        float dt;
    };
    // Each difficulty has a clock at which (t * lvl) / 200 and the double-precision
    // result both land one step away from the single-precision one.
    for (Case c : {Case{7, 0, 1, 874, 1.0f / 60.0f}, Case{7, 1, 0, 2576, 1.0f / 60.0f},
                   Case{7, 0, 0, 3945, 1.0f / 60.0f}, Case{190, 0, 1, 4099, 1.0f / 60.0f},
                   Case{121, 1, 0, 2719, 0.02f}}) {
        Upgrader u(c.level, c.painful, c.fatal);
        u.world.Step(c.frames, c.dt);
        const float t = Clock(c.frames, c.dt);
        EXPECT_EQ(u.up->RealTimer, t) << c.level;
        EXPECT_EQ(u.up->Coefficient, Grown(t, c.level, c.painful, c.fatal)) << c.level;
        EXPECT_EQ(u.up->NewScore, u.up->Coefficient * 10.0f - 10.0f) << c.level;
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
    // Resumed where it stopped: 10 s of growth, on the clock of the frames that counted.
    EXPECT_EQ(u.up->RealTimer, Clock(500, 0.02f));
    EXPECT_EQ(u.up->Coefficient, Grown(Clock(500, 0.02f), 10, 0, 1));
    EXPECT_NEAR(u.up->Coefficient, 1.5f, 1e-3f);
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
