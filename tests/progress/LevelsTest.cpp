/*
 * Runs the levelling component inside a small test world and checks what it leaves in the progress
 * store, in its own fields and on the level label and experience bar. A test seeds the store
 * first, then creates the objects, then steps frames, because the component takes its level from
 * the store at creation. Experience is put straight into currentExp, and the next frame turns it
 * into a level-up. The last tests cover the component that seeds a new store, and the refill of
 * health and mana on a level-up.
 */
#include <gtest/gtest.h>

#include "platform/ui/Ui.h"
#include "progress/LevelTable.h"
#include "progress/Levels.h"
#include "progress/StoreKeys.h"
#include "support/HeroineVitals.h"
#include "support/TestWorld.h"

using namespace es::game;
using namespace es::platform;
using es::test::TestWorld;

namespace {

// A world with one Levels component and the two widgets it draws to. Seed store() before Create(),
// since the level row is loaded while the objects spawn.
struct LevelsWorld {
    TestWorld world;
    Levels* levels = nullptr;
    Text* label = nullptr;
    Slider* bar = nullptr;

    void Create() {
        GameObject* character = world.Create("Character");
        levels = character->AddComponent<Levels>();
        GameObject* canvas = world.Create("Canvas");
        label = world.Create("LvlText", canvas)->AddComponent<Text>();
        bar = world.Create("ExpBar", canvas)->AddComponent<Slider>();
        levels->LvlShow = label;
        levels->expFill = bar;
        // Spawning comes after the label and bar are linked, so that Levels already has both when
        // its Awake runs.
        world.scene().SpawnAll();
    }
    ProgressStore& store() { return world.store(); }
};

TEST(Levels, NewInstallationGetsTheFirstRowAndTheFeatureReset) {
    LevelsWorld w;
    w.Create();
    w.world.Step();
    auto& s = w.store();
    // The fallback of -1 is a value the game does not write here, so a missing key fails instead
    // of passing as 0.
    EXPECT_EQ(keys::lvl.Get(s, -1), 1);
    EXPECT_EQ(keys::requiredExp.Get(s, -1), 83.0f);
    EXPECT_EQ(keys::FeaturePoints.Get(s, -1), 0);
    EXPECT_EQ(keys::FeatureReset3d.Get(s, -1), 1);
    EXPECT_EQ(keys::CoefficientSpeed.Get(s, -1), 1);
    for (const IntKey* perk : PerkFlags()) EXPECT_EQ(perk->Get(s, -1), 0);
    // Same order as LevelBaseKeys(): health, mana, attack, fireball, rain, air, mine, with u = 10
    // for level 1.
    const float bases[] = {50, 50, 20, 20, 10, 40, 40};
    for (size_t i = 0; i < LevelBaseKeys().size(); ++i)
        EXPECT_EQ(LevelBaseKeys()[i]->Get(s, -1), bases[i]) << LevelBaseKeys()[i]->name();
    EXPECT_EQ(w.label->text, "Lvl 1");
}

// Other components may read the base values in their Start, so the row has to be stored by the end
// of Awake. The checks before Step() prove that order.
TEST(Levels, RowIsInTheStoreBeforeAnyStart) {
    LevelsWorld w;
    keys::lvl.Set(w.store(), 37);
    keys::FeatureReset3d.Set(w.store(), 1);
    keys::requiredExp.Set(w.store(), 5.0f);  // replaced by the table
    w.Create();                              // spawned: Awake has run, no Start yet
    EXPECT_EQ(keys::BaseHealth.Get(w.store(), 0), 490.0f);
    EXPECT_EQ(keys::BaseMana.Get(w.store(), 0), 490.0f);
    EXPECT_EQ(keys::BaseAttack.Get(w.store(), 0), 196.0f);
    EXPECT_EQ(keys::BaseRain.Get(w.store(), 0), 98.0f);
    EXPECT_EQ(keys::BaseMine.Get(w.store(), 0), 392.0f);
    EXPECT_EQ(w.levels->IncreaseIn, 98);
    w.world.Step();
    EXPECT_EQ(keys::requiredExp.Get(w.store(), 0), LevelTable::Row(37).requiredExp);
}

// An old installation is one that has a level but no FeatureReset3d flag. The reset clears the
// perks and pays the feature points back once.
TEST(Levels, FeatureResetOfAnOldInstallationRunsOnce) {
    LevelsWorld w;
    keys::lvl.Set(w.store(), 12);
    keys::FeaturePoints.Set(w.store(), 3);
    keys::SwiftMage.Set(w.store(), 1);
    keys::RainStun.Set(w.store(), 1);
    w.Create();
    w.world.Step();
    // One point for each level gained: 12 - 1 = 11. The 3 points stored before are replaced, not
    // added to.
    EXPECT_EQ(keys::FeaturePoints.Get(w.store(), -1), 11);
    EXPECT_EQ(w.levels->FeaturePoints, 11);
    EXPECT_EQ(keys::SwiftMage.Get(w.store(), -1), 0);
    EXPECT_EQ(keys::CoefficientSpeed.Get(w.store(), -1), 1);
    // A second battle scene: nothing is reset again.
    keys::SwiftMage.Set(w.store(), 1);
    // The second world has its own store, so the integer keys are copied over, the FeatureReset3d
    // flag among them. The float base values need no copy because Levels writes them again from
    // the row.
    LevelsWorld again;
    for (const KeyInfo& k : AllKeys()) {
        if (k.kind == ProgressStore::Kind::Int && w.store().HasKey(k.name))
            again.store().SetInt(k.name, w.store().GetInt(k.name, 0));
    }
    again.Create();
    again.world.Step();
    // The perk set after the first reset survives, which shows that the flag was honoured.
    EXPECT_EQ(keys::SwiftMage.Get(again.store(), -1), 1);
    EXPECT_EQ(keys::FeaturePoints.Get(again.store(), -1), 11);
}

TEST(Levels, LevelUpCarriesTheRestAndGrantsPoints) {
    LevelsWorld w;
    w.Create();
    w.world.Step();
    // Level 1 requires 83, so 100 leaves 17 to carry into level 2.
    w.levels->currentExp = 100;
    w.world.Step();
    EXPECT_EQ(w.levels->lvl, 2);
    EXPECT_EQ(w.levels->currentExp, 17.0f);
    EXPECT_EQ(w.levels->requiredExp, 174.0f);
    EXPECT_EQ(keys::lvlpoints.Get(w.store(), -1), 2);
    EXPECT_EQ(keys::FeaturePoints.Get(w.store(), -1), 1);
    // Level 2 has u = 11, and each base value grows with it.
    const float bases[] = {55, 55, 22, 22, 11, 44, 44};
    for (size_t i = 0; i < LevelBaseKeys().size(); ++i)
        EXPECT_EQ(LevelBaseKeys()[i]->Get(w.store(), -1), bases[i]);
    EXPECT_EQ(keys::currentExp.Get(w.store(), -1), 17.0f);
}

TEST(Levels, OneLevelUpPerFrame) {
    LevelsWorld w;
    w.Create();
    w.world.Step();
    w.levels->currentExp = 1000;
    // What is left after each frame: 1000 - 83 = 917, - 174 = 743, - 276 = 467, - 388 = 79. One
    // frame pays for one level even when the rest would cover the next one too.
    const float left[] = {917, 743, 467, 79};
    for (int i = 0; i < 4; ++i) {
        w.world.Step();
        EXPECT_EQ(w.levels->lvl, 2 + i);
        EXPECT_EQ(w.levels->currentExp, left[i]);
    }
    // 79 is short of the 512 that level 5 requires, so further frames change nothing.
    w.world.Step(5);
    EXPECT_EQ(w.levels->lvl, 5);
    EXPECT_EQ(w.levels->requiredExp, 512.0f);
    EXPECT_EQ(w.label->text, "Lvl 5");
    EXPECT_FLOAT_EQ(w.bar->value(), 79.0f / 512.0f);
}

// The comparison includes equality: 83 of 83 is enough, and the new level starts from zero.
TEST(Levels, ExactRequirementLevelsUpWithNothingCarried) {
    LevelsWorld w;
    w.Create();
    w.world.Step();
    w.levels->currentExp = 83;
    w.world.Step();
    EXPECT_EQ(w.levels->lvl, 2);
    EXPECT_EQ(w.levels->currentExp, 0.0f);
}

TEST(Levels, PointsAtTheBreaks) {
    const std::pair<int, int> cases[] = {{43, 2}, {44, 1}, {45, 2}, {49, 1}, {50, 3}};
    for (auto [reached, points] : cases) {
        LevelsWorld w;
        // Starting one level below makes the single level-up land on the level whose points are
        // checked.
        keys::lvl.Set(w.store(), reached - 1);
        // With the flag already set, the feature reset stays out of the way and only the level-up
        // changes the store.
        keys::FeatureReset3d.Set(w.store(), 1);
        w.Create();
        w.world.Step();
        w.levels->currentExp = w.levels->requiredExp;
        w.world.Step();
        EXPECT_EQ(keys::lvlpoints.Get(w.store(), 0), points) << "reaching " << reached;
    }
}

// The top of the table, through the behaviour: the last level-up loads row 190
// and its points, and the table's end changes nothing after it.
TEST(Levels, LastLevelUpReachesTheFinalRowAndTheEndOfTheTableChangesNothing) {
    LevelsWorld w;
    keys::lvl.Set(w.store(), 189);
    keys::FeatureReset3d.Set(w.store(), 1);
    // Non-zero starting points show that the grant is added: 7 + 100 = 107 attribute points and 3
    // + 1 = 4 feature points.
    keys::lvlpoints.Set(w.store(), 7);
    keys::FeaturePoints.Set(w.store(), 3);
    w.Create();
    w.world.Step();
    EXPECT_EQ(w.levels->requiredExp, LevelTable::Row(189).requiredExp);
    w.levels->currentExp = w.levels->requiredExp + 5.0f;
    w.world.Step();
    EXPECT_EQ(w.levels->lvl, 190);
    EXPECT_EQ(w.levels->requiredExp, 9e15f);
    EXPECT_EQ(keys::lvl.Get(w.store(), -1), 190);
    EXPECT_EQ(keys::lvlpoints.Get(w.store(), -1), 107);
    EXPECT_EQ(keys::FeaturePoints.Get(w.store(), -1), 4);
    // The final row has u = 1000, in the order of LevelBaseKeys().
    const float finalRow[] = {5000, 5000, 2000, 2000, 1000, 4000, 4000};
    for (size_t i = 0; i < LevelBaseKeys().size(); ++i)
        EXPECT_EQ(LevelBaseKeys()[i]->Get(w.store(), -1), finalRow[i]) << i;

    // Any experience short of the last requirement keeps her at 190.
    w.levels->currentExp = 8.9e15f;
    w.world.Step(3);
    EXPECT_EQ(w.levels->lvl, 190);

    // Past the table there is no row: no points, no feature point, the same values.
    w.levels->currentExp = 9e15f;
    // The level counter still moves to 191, but with no row to load the requirement and base
    // values stay those of 190.
    w.world.Step();
    EXPECT_EQ(w.levels->lvl, 191);
    EXPECT_EQ(w.levels->requiredExp, 9e15f);
    EXPECT_EQ(keys::lvlpoints.Get(w.store(), -1), 107);
    EXPECT_EQ(keys::FeaturePoints.Get(w.store(), -1), 4);
    for (size_t i = 0; i < LevelBaseKeys().size(); ++i)
        EXPECT_EQ(LevelBaseKeys()[i]->Get(w.store(), -1), finalRow[i]) << i;
}

// The setter acts only on a store without a level. With level 20 stored it leaves the base values
// absent, so on such a store they have to come from Levels.
TEST(BaseStatsSetter, FirstRunWritesTheFirstRowOnly) {
    TestWorld world;
    world.Create("Setter")->AddComponent<BaseStatsSetter>();
    world.Step();
    EXPECT_EQ(keys::lvl.Get(world.store(), -1), 1);
    EXPECT_EQ(keys::requiredExp.Get(world.store(), -1), 83.0f);
    EXPECT_EQ(keys::BaseMine.Get(world.store(), -1), 40.0f);

    TestWorld veteran;
    keys::lvl.Set(veteran.store(), 20);
    veteran.Create("Setter")->AddComponent<BaseStatsSetter>();
    veteran.Step();
    EXPECT_EQ(keys::lvl.Get(veteran.store(), -1), 20);
    EXPECT_FALSE(keys::BaseHealth.Has(veteran.store()));
}

}  // namespace

namespace {

// Maximum health follows the new row, 50 to 55, and both current values jump to their maxima in
// the same frame as the level-up.
TEST(Levels, LevelUpRefillsHealthAndManaToTheNewMaxima) {
    TestWorld world;
    es::test::HeroineVitals heroine(world);
    // Levels joins the character before Begin(), so the level-1 row is in the store when the
    // maxima are worked out.
    auto* levels = heroine.character->AddComponent<Levels>();
    heroine.Begin();
    const float oldMaxHealth = heroine.damage->maxhealth;
    EXPECT_EQ(oldMaxHealth, 50.0f);  // the level-1 row, written in the early creation step
    // Both values start well below their maxima, so a level-up that skipped the refill would be
    // noticed.
    heroine.damage->currenthealth = 10.0f;
    heroine.mana->currentmana = 5.0f;
    levels->currentExp = 83.0f;
    world.Step();
    EXPECT_EQ(levels->lvl, 2);
    EXPECT_EQ(heroine.damage->maxhealth, 55.0f);
    EXPECT_EQ(heroine.damage->currenthealth, 55.0f);
    EXPECT_EQ(heroine.mana->currentmana, heroine.mana->maxmana);
}

}  // namespace
