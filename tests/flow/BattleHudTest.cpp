// The battle's figures on the HUD agree with what the battle report counts, and
// the bars carry their numbers.
#include <gtest/gtest.h>

#include <memory>

#include "app/Autopilot.h"
#include "app/BattleReport.h"
#include "combat/Damage.h"
#include "combat/ManaScript.h"
#include "flow/BattleHud.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

using namespace es::platform;

namespace {

// Plays a real battle without a window and compares what the HUD shows with an independent count
// of the same frames. The autopilot acts, the engine runs a frame, and the report observes the
// engine between frames; at the end the HUD's fields and its label texts are held against the
// report. TextOf reads a label by its scene path and gives back a readable marker when the label
// is missing, so the comparison fails with the path in its message instead of crashing.
std::string TextOf(Scene& scene, const char* path) {
    GameObject* go = scene.Find(path);
    const Text* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? t->text : "(missing " + std::string(path) + ")";
}

TEST(BattleHud, TwoMinutesOnTheAutopilotShowTheReportsFigures) {
    // A fixed seed makes the random numbers, and so the battle, repeatable.
    Engine engine(ProgressStore::InMemory(), std::make_unique<SeededRandom>(3));
    // Stored before the scene loads, so the HUD can find it as the best score to beat.
    es::game::keys::Score.Set(engine.store(), 7.0f);
    SceneLoadResult loaded = SceneLoader(engine).LoadBuildIndex(1);
    ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
    engine.SetScene(std::move(loaded.scene));
    es::app::BattleReport report;
    es::app::Autopilot pilot;
    Scene* scene = engine.scene();
    // At most 7200 frames of a sixtieth of a second, which is 120 seconds. A change of scene ends
    // the loop early, as the battle is then over.
    for (int i = 0; i < 60 * 120 && engine.scene() == scene; ++i) {
        report.Observe(engine);
        pilot.Step(engine);
        engine.RunFrame(1.0f / 60.0f);
    }
    // The loop observes before it runs a frame, so the last frame still has to be counted here.
    report.Observe(engine);
    // If the battle gave way to another scene, the pointer taken above no longer names the current
    // one and must not be read below.
    ASSERT_EQ(engine.scene(), scene);

    auto* hud = scene->Find("Canvas")->GetComponent<es::game::BattleHud>();
    ASSERT_NE(hud, nullptr);
    EXPECT_GT(report.killed(), 0);
    EXPECT_EQ(hud->kills, report.killed());
    EXPECT_EQ(hud->waves, report.waves());
    // The slack of 0.05 seconds is three frames.
    EXPECT_NEAR(hud->survived, report.survivedSeconds(), 0.05);
    EXPECT_EQ(TextOf(*scene, "Canvas/RunStats/Kills/Value"), std::to_string(report.killed()));
    EXPECT_EQ(TextOf(*scene, "Canvas/RunStats/Waves/Value"), std::to_string(report.waves()));
    EXPECT_EQ(TextOf(*scene, "Canvas/RunStats/Time/Value"),
              es::game::BattleHud::FormatClock(static_cast<float>(report.survivedSeconds())));
    EXPECT_EQ(TextOf(*scene, "Canvas/RunStats/Best/Value"), "7") << "the stored best, until the run beats it";

    const auto* health = scene->Find("Character")->GetComponent<es::game::Damage>();
    const auto* mana = scene->Find("Character")->GetComponent<es::game::ManaScript>();
    EXPECT_EQ(TextOf(*scene, "Canvas/HUD/HealthBar/Figure"),
              std::to_string(std::lround(health->currenthealth)) + " / " +
                  std::to_string(std::lround(health->maxhealth)));
    EXPECT_EQ(
        TextOf(*scene, "Canvas/HUD/ManaBar/Figure"),
        std::to_string(std::lround(mana->currentmana)) + " / " + std::to_string(std::lround(mana->maxmana)));
}

TEST(BattleHud, ClockReadsMinutesAndSecondsThenHours) {
    // Fractions are cut, not rounded, so 9.9 reads 0:09. From an hour on the minutes get two
    // digits: 3725 is 3600 + 2 * 60 + 5, shown as 1:02:05. Negative time reads as zero.
    const std::pair<float, const char*> cases[] = {{0.0f, "0:00"},     {9.9f, "0:09"},       {61.0f, "1:01"},
                                                   {3599.0f, "59:59"}, {3725.0f, "1:02:05"}, {-3.0f, "0:00"}};
    for (const auto& [seconds, shown] : cases)
        EXPECT_EQ(es::game::BattleHud::FormatClock(seconds), shown) << seconds;
}

}  // namespace
