// The area spells in the real battle: on the autopilot the heroine casts mind
// control and levitation through their buttons, the enemies she takes fight the
// others and kill some of them, and the battle report counts it all.
#include <gtest/gtest.h>

#include <memory>

#include "app/Autopilot.h"
#include "app/BattleReport.h"
#include "combat/CombatLog.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"

using namespace es::platform;

TEST(MindControlBattleTest, ControlledEnemiesKillOtherEnemiesAndTheReportCountsThem) {
    auto engine = std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(7));
    SceneLoadResult loaded = SceneLoader(*engine).LoadBuildIndex(1);
    ASSERT_TRUE(loaded.ok());
    engine->SetScene(std::move(loaded.scene));

    es::app::Autopilot pilot;
    es::app::BattleReport report;
    report.SetPilot(&pilot);
    const es::game::CombatLog& log = engine->Get<es::game::CombatLog>();
    const es::game::CombatLog::Tally& controlled = log.of(es::game::DamageKind::Controlled);
    for (int frame = 0; frame < 60 * 300 && (controlled.kills == 0 || report.enemiesLifted() == 0); ++frame) {
        report.Observe(*engine);
        pilot.Step(*engine);
        engine->RunFrame(1.0f / 60.0f);
    }
    report.Observe(*engine);

    EXPECT_GT(pilot.presses().controls, 0);
    EXPECT_EQ(controlled.casts, pilot.presses().controls);  // every press went off
    EXPECT_GT(report.enemiesControlled(), 0);
    EXPECT_GT(controlled.hits, 0);
    EXPECT_GE(controlled.kills, 1);
    EXPECT_GT(pilot.presses().levitations, 0);
    EXPECT_GT(report.enemiesLifted(), 0);

    nlohmann::ordered_json summary;
    report.Report(*engine, summary, true);
    EXPECT_EQ(summary["battle"]["mindControl"]["kills"], controlled.kills);
    EXPECT_EQ(summary["battle"]["mindControl"]["enemiesControlled"], report.enemiesControlled());
    EXPECT_EQ(summary["battle"]["autopilot"]["controls"], pilot.presses().controls);
    engine->Shutdown();
}
