// Money in the battle as authored: the slain enemies' drops and the gold mine's
// loot reach the heroine and land in the counters, the crystals in the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/EnemyHealth.h"
#include "combat/PlayerAttack.h"
#include "economy/GoldGiver.h"
#include "economy/GoldSpawnerHealth.h"
#include "economy/Inventory.h"
#include "economy/PvECoinsGiver.h"
#include "flow/Languages.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

using namespace es::platform;
namespace keys = es::game::keys;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The battle with every random roll succeeding (each draw is 0).
class BattleEconomyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The crystals are stored before the scene loads, so the battle starts from 100 and the
        // tests can tell its gains from what was there before.
        auto store = ProgressStore::InMemory();
        keys::Crystals.Set(*store, 100.0f);
        engine = std::make_unique<Engine>(std::move(store),
                                          std::make_unique<ScriptedRandom>(std::vector<float>{}, 0.0f));
        SceneLoadResult loaded = SceneLoader(*engine).LoadBuildIndex(1);
        // Reports each load error as a failure of its own but goes on. Only a missing scene stops
        // the setup, and with it the test.
        for (const std::string& e : loaded.errors) ADD_FAILURE() << e;
        ASSERT_TRUE(loaded.scene);
        engine->SetScene(std::move(loaded.scene));
        // Gives the loaded components their first frames before the tests look at them or change
        // them.
        Run(2);
        heroine = scene().Find("Character");
        GameObject* host = scene().Find("RewardHost");
        ASSERT_TRUE(heroine && host);
        gold = host->GetComponent<es::game::GoldGiver>();
        crystals = host->GetComponent<es::game::PvECoinsGiver>();
        ASSERT_TRUE(gold && crystals);
    }

    Scene& scene() { return *engine->scene(); }
    // Runs whole frames of 1/60 s, so a count written as 4 * 60 stands for four seconds of battle
    // at normal time scale.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine->RunFrame(kFrame);
    }
    // The path must lead to an object with a Text, as nothing here checks for null.
    std::string Label(const char* path) { return scene().FindAnyByPath(path)->GetComponent<Text>()->text; }

    std::unique_ptr<Engine> engine;
    GameObject* heroine = nullptr;
    es::game::GoldGiver* gold = nullptr;
    es::game::PvECoinsGiver* crystals = nullptr;
};

TEST_F(BattleEconomyTest, ASlainKnightsDropsFlyToTheHeroineAndArePaidOnce) {
    TemplateRef knight = engine->Get<AssetDb>().LoadTemplate("enemies/SimpleKnight").templ;
    ASSERT_TRUE(knight);
    Vec3 at = heroine->transform().position();
    // The knight stands 60 units to the side of the heroine and 20 above her, so its money has a
    // distance to cover before it is paid.
    GameObject* enemy = scene().Instantiate(knight, {at.x + 60.0f, at.y + 20.0f, 0.0f}, Rotation::Identity());
    Run(1);
    // Setting the health to 0 lets the knight die in its own next frame, without a strike that
    // would depend on reach or damage.
    enemy->GetComponent<es::game::EnemyHealth>()->currenthealth = 0.0f;
    Run(1);
    EXPECT_GT(scene().FindGameObjectsWithTag("Money").size(), 0u);
    // Four seconds leave time for the flight, and for any drop that was paid twice to show up in
    // the totals.
    Run(4 * 60);
    // Every slot of the knight dropped: coin 1 + coin 1 + pouch 5 gold, crystal 1 + cluster 3.
    EXPECT_FLOAT_EQ(gold->Rcoins, 7.0f);
    EXPECT_FLOAT_EQ(crystals->RCrystals, 4.0f);
    EXPECT_EQ(Label("Canvas/Coins/Amount"), "7");
    EXPECT_EQ(Label("Canvas/Crystals/Amount"), "4");
    // The store began at 100, so the 4 crystals of the battle make 104.
    EXPECT_FLOAT_EQ(keys::Crystals.Get(engine->store(), 0.0f), 104.0f);
}

TEST_F(BattleEconomyTest, StrikingTheGoldMineThrowsItsLootFiveTimes) {
    GameObject* mine = scene().Find("GoldMine");
    ASSERT_TRUE(mine && mine->GetComponent<es::game::GoldSpawnerHealth>());
    const Vec3 m = mine->transform().position();
    // Puts her 14 units to the left of the mine at her own height, where her strike reaches it.
    heroine->transform().SetPosition({m.x - 14.0f, heroine->transform().position().y, 0.0f});
    Run(2);
    heroine->GetComponent<es::game::PlayerAttack>()->Attack();
    // A single strike starts all five throws, and five seconds let them finish. At 7 gold a throw
    // they come to 35.
    Run(5 * 60);
    // The nuggets rest where they fell: she walks over to them.
    heroine->transform().SetPosition({m.x, heroine->transform().position().y, 0.0f});
    Run(60);
    // Five throws of nugget 1 + coin 1 + pouch 5 gold and a crystal.
    EXPECT_FLOAT_EQ(gold->Rcoins, 35.0f);
    EXPECT_FLOAT_EQ(crystals->RCrystals, 5.0f);
    // Giving up its loot does not remove the mine or switch it off.
    EXPECT_TRUE(mine->activeInHierarchy());
}

TEST_F(BattleEconomyTest, ThePotionsPanelPausesBuysWithTheBattlesGoldAndDrinks) {
    auto button = [&](const char* path) { return scene().FindAnyByPath(path)->GetComponent<Button>(); };
    auto* inventory = scene().Find("Canvas")->GetComponent<es::game::Inventory>();
    // The amount is chosen for both prices: 12 pays for the health potion at 10, and the 2 left
    // over do not cover the damage potion at 15.
    gold->PlusGold(12.0f);
    Run(2);
    ASSERT_TRUE(button("Canvas/InventoryButtonGold")->Click());
    EXPECT_TRUE(scene().FindAnyByPath("Canvas/InventoryPanel")->activeSelf());
    EXPECT_FALSE(scene().FindAnyByPath("Canvas/PauseButton")->activeSelf());
    EXPECT_FLOAT_EQ(engine->timeScale(), 0.0f);
    // Frames still run while the time scale is 0, so the panel's labels and buttons keep up with
    // each click.
    Run(1);
    EXPECT_EQ(Label("Canvas/InventoryPanel/Gold/Amount"), "12");
    EXPECT_TRUE(button("Canvas/InventoryPanel/HpRow/HpBuyButton")->Click());
    Run(1);
    EXPECT_EQ(inventory->HpPotion, 2);
    EXPECT_EQ(Label("Canvas/InventoryPanel/HpRow/Count"), "2");
    EXPECT_EQ(Label("Canvas/InventoryPanel/Gold/Amount"), "2");
    EXPECT_FALSE(button("Canvas/InventoryPanel/DamageRow/DamageBuyButton")->interactable);  // 15 > 2
    EXPECT_TRUE(button("Canvas/InventoryPanel/HpRow/HpUseButton")->Click());
    Run(1);
    EXPECT_TRUE(inventory->HpPotionInUse);
    // While the potion works its button is locked, so a second one cannot be drunk on top of it.
    EXPECT_FALSE(button("Canvas/InventoryPanel/HpRow/HpUseButton")->interactable);
    EXPECT_TRUE(scene().FindAnyByPath("Canvas/HUD/Buffs/HpBuff")->activeSelf());
    EXPECT_TRUE(button("Canvas/InventoryPanel/InventoryCloseButton")->Click());
    EXPECT_FLOAT_EQ(engine->timeScale(), 1.0f);
    EXPECT_TRUE(scene().FindAnyByPath("Canvas/PauseButton")->activeSelf());
    EXPECT_TRUE(scene().FindAnyByPath("Canvas/InventoryButtonGold")->activeSelf());
    // Time runs again once the panel is closed. Eleven seconds outlast the potion's effect, which
    // must then clear both the flag and its icon.
    Run(11 * 60);
    EXPECT_FALSE(inventory->HpPotionInUse);
    EXPECT_FALSE(scene().FindAnyByPath("Canvas/HUD/Buffs/HpBuff")->activeSelf());
}

TEST_F(BattleEconomyTest, EveryWordOfThePotionsPanelSpeaksThreeLanguages) {
    for (const char* root : {"Canvas/InventoryPanel", "Canvas/InventoryInfoPanel",
                             "Canvas/InventoryButtonGold", "Canvas/GameOverPanel/CrystalsLabel"}) {
        // Walks the tree below each root with a list used as a stack, so labels at any depth are
        // reached without recursion.
        std::vector<GameObject*> todo = {scene().FindAnyByPath(root)};
        ASSERT_TRUE(todo.back()) << root;
        while (!todo.empty()) {
            GameObject* go = todo.back();
            todo.pop_back();
            for (GameObject* child : go->children()) todo.push_back(child);
            const Text* text = go->GetComponent<Text>();
            // Texts that are empty or hold only digits and question marks need no translation:
            // "12" is passed over, while "HP 2" would be checked. find_first_not_of gives npos for
            // the empty text too.
            if (!text || text->text.find_first_not_of("0123456789?") == std::string::npos) continue;
            const auto* languages = go->GetComponent<es::game::Languages>();
            // The null check comes first, so a label without a Languages component fails the
            // expectation instead of crashing the test.
            EXPECT_TRUE(languages && !languages->Ukr.empty() && !languages->Rus.empty())
                << root << ": " << text->text;
        }
    }
}

}  // namespace
