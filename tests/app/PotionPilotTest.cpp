// The autopilot and the battle's money, in the battle as authored: it drinks a
// potion when one helps, buying it first when she has none, and never leaves the
// game paused; while nobody is about it picks up the gold lying around and strikes
// the gold mine; the report counts what was earned, spent and drunk.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/BattleReport.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "economy/GoldGiver.h"
#include "economy/Inventory.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Ui.h"

using namespace es::platform;
using es::app::Autopilot;
using es::app::BattleReport;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PotionPilotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(3));
        SceneLoadResult loaded = SceneLoader(*engine).LoadBuildIndex(1);
        for (const std::string& e : loaded.errors) ADD_FAILURE() << e;
        ASSERT_TRUE(loaded.scene);
        engine->SetScene(std::move(loaded.scene));
        heroine = scene().Find("Character");
        NoWaves();
        Frames(2);
        inventory = scene().Find("Canvas")->GetComponent<es::game::Inventory>();
        gold = scene().Find("RewardHost")->GetComponent<es::game::GoldGiver>();
    }

    Scene& scene() { return *engine->scene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            report.Observe(*engine);
            pilot.Step(*engine);
            engine->RunFrame(kFrame);
        }
        report.Observe(*engine);
    }
    /// A knight that stands beside her, does nothing and outlasts her strikes.
    void KnightBeside() {
        TemplateRef knight = engine->Get<AssetDb>().LoadTemplate("enemies/SimpleKnight").templ;
        Vec3 at = heroine->transform().position();
        GameObject* k = scene().Instantiate(knight, {at.x + 15.0f, at.y, 0.0f}, Rotation::Identity());
        for (const char* behaviour : {"EnemyWalk", "EnemyAttackWithAnim"})
            if (Component* c = k->GetComponentByName(behaviour)) c->SetEnabled(false);
        k->FindChild("Attack (1)")->SetActive(false);
        auto* health = k->GetComponent<es::game::EnemyHealth>();
        health->currenthealth = health->maxhealth = 1.0e6f;
    }

    /// Brings her health down to 40 % with a hit nothing mitigates (a fresh heroine has
    /// no defence, block or evasion).
    void Hurt() {
        auto* damage = heroine->GetComponent<es::game::Damage>();
        damage->ChangeHealth(0.4f * damage->maxhealth - damage->currenthealth);
    }
    /// No waves: the level stays empty unless the test brings an enemy.
    void NoWaves() {
        for (const char* spawn : {"SpawnPointLeft", "SpawnPointRight"})
            scene().Find(spawn)->GetComponentByName("Spawner")->SetEnabled(false);
    }

    std::unique_ptr<Engine> engine;
    Autopilot pilot;
    BattleReport report;
    GameObject* heroine = nullptr;
    es::game::Inventory* inventory = nullptr;
    es::game::GoldGiver* gold = nullptr;
};

TEST_F(PotionPilotTest, AtLowHealthInAFightItDrinksAHealthPotionAndBuysTheNextOne) {
    KnightBeside();
    Frames(2);
    Hurt();
    gold->PlusGold(30.0f);
    inventory->HpPotion = 1;
    Frames(3);
    EXPECT_TRUE(inventory->HpPotionInUse);
    EXPECT_EQ(inventory->HpPotion, 0);
    EXPECT_FLOAT_EQ(engine->timeScale(), 1.0f);
    EXPECT_FALSE(scene().FindAnyByPath("Canvas/InventoryPanel")->activeSelf());

    // Ten seconds later, hurt again: none left, so it buys one with the battle's gold.
    Frames(10 * 60 + 10);
    Hurt();
    Frames(5);
    EXPECT_EQ(report.money().potionsUsed()[0], 2);
    EXPECT_EQ(report.money().potionsBought(), 1);
    EXPECT_FLOAT_EQ(report.money().goldSpent(), 10.0f);
    EXPECT_FLOAT_EQ(engine->timeScale(), 1.0f);
    EXPECT_EQ(pilot.potions().drunk, 2);
}

TEST_F(PotionPilotTest, WithoutGoldOrAFightItLeavesThePanelShut) {
    Hurt();  // hurt, but nobody near
    inventory->HpPotion = 1;
    Frames(5);
    EXPECT_FALSE(inventory->HpPotionInUse);
    KnightBeside();
    inventory->HpPotion = 0;  // a fight, but none carried and no gold
    Frames(5);
    EXPECT_EQ(pilot.potions().opened, 0);
}

TEST_F(PotionPilotTest, WhileNobodyIsAboutItStrikesTheMineAndPicksUpWhatFalls) {
    GameObject* mine = scene().Find("GoldMine");
    heroine->transform().SetPosition({mine->transform().position().x - 120.0f, 8.0f, 0.0f});
    Frames(8 * 60);
    EXPECT_GT(pilot.presses().strikes, 0);
    EXPECT_GT(report.money().goldEarned(), 0.0);
    EXPECT_FLOAT_EQ(gold->Rcoins, report.money().goldEarned());
    EXPECT_TRUE(scene().FindGameObjectsWithTag("Money").size() >= 1u);  // the mine itself stays
}

}  // namespace
