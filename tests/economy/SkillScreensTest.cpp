// The two skill screens as authored in assets/: the attribute panel and the skill
// shop, played through their buttons by pointer and keyboard as a player would.
#include <gtest/gtest.h>

#include <string>

#include "economy/Shop.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/services/SceneManager.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// Build indices of the two scenes. Both hold the same panels under the same paths, so each test
// below runs unchanged on either.
const int kSkillScenes[] = {2, 6};
const char* const kShop = "Canvas/ShopPanel/ShopCard";
const char* const kPoints = "Canvas/AttributesPanel/PointsCard";

class SkillScreensTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // Scenes come from the authored files through the real loader. A loader error fails the
        // test but does not stop it, so all the errors of a scene are listed at once.
        world.engine().Get<SceneManager>().SetFactory([](Engine& engine, int index) {
            SceneLoadResult result = SceneLoader(engine).LoadBuildIndex(index);
            for (const std::string& e : result.errors) ADD_FAILURE() << e;
            return std::move(result.scene);
        });
    }
    // Tests write their store values before calling this, so the scene finds them when it starts.
    // OpenScene answers with an error text, and an empty one means success.
    void Open() {
        ASSERT_EQ(world.engine().Get<SceneManager>().OpenScene(GetParam()), "");
        world.Step();
    }
    GameObject* Object(const std::string& path) {
        GameObject* go = world.scene().FindAnyByPath(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // A missing text gives a placeholder that matches no expected value, so the comparison fails
    // with a readable message instead of a crash.
    std::string TextOf(const std::string& path) {
        GameObject* go = Object(path);
        Text* text = go ? go->GetComponent<Text>() : nullptr;
        return text ? text->text : "<no text>";
    }
    // A mistyped path cannot pass as a switched-off button, because Object reports the missing
    // object as a failure of its own.
    bool Usable(const std::string& path) {
        GameObject* go = Object(path);
        Button* b = go ? go->GetComponent<Button>() : nullptr;
        return b && b->IsUsable();
    }
    // The step after the click lets the screen react before the caller looks. A failed assertion
    // leaves only this helper, and the test itself carries on.
    void Click(const std::string& path) {
        ASSERT_TRUE(ClickButton(Object(path))) << path;
        world.Step();
    }
    std::string Shown(const char* row) { return TextOf(std::string(kShop) + "/" + row + "Row/Value"); }

    TestWorld world;
};

TEST_P(SkillScreensTest, AFreshInstallSeesTheFirstLevelsRealValues) {
    Open();
    world.Step();
    // Nothing was stored before the scene opened, and the default here is 0. Reading 1 therefore
    // proves that opening the screen wrote the first level, along with its base values.
    EXPECT_EQ(keys::lvl.Get(world.store(), 0), 1);
    EXPECT_EQ(keys::BaseHealth.Get(world.store(), 0), 50.0f);
    const std::pair<const char*, const char*> expected[] = {
        {"Health", "50"}, {"Mana", "100"}, {"Attack", "20"}, {"Fireball", "20"},
        {"Rain", "10"},   {"Air", "40"},   {"Mine", "40"},   {"Levitation", "3.0"}};
    for (const auto& [row, value] : expected) EXPECT_EQ(Shown(row), value) << row;
    EXPECT_EQ(TextOf("Canvas/TopBar/CrystalsValue"), "0");
    EXPECT_EQ(TextOf(std::string(kPoints) + "/PointsValue"), "0");
    EXPECT_FALSE(Usable(std::string(kPoints) + "/StaRow/StaButton"));
    EXPECT_FALSE(Usable(std::string(kShop) + "/HealthRow/BuyHealthButton"));
    EXPECT_FALSE(Usable(std::string(kShop) + "/LevitationRow/BuyLevitationButton"));
}

TEST_P(SkillScreensTest, AStoredLevelShowsItsOwnRowBeforeItsFirstBattle) {
    // A level whose row has never been written, as after an update of the level table.
    keys::lvl.Set(world.store(), 37);
    // Marks the one-time feature reset as done, so that it plays no part in what this test sees.
    keys::FeatureReset3d.Set(world.store(), 1);
    Open();
    world.Step();
    EXPECT_EQ(Shown("Health"), "490");
    EXPECT_EQ(Shown("Attack"), "196");
    EXPECT_EQ(Shown("Rain"), "98");
    EXPECT_EQ(Shown("Mine"), "392");
}

TEST_P(SkillScreensTest, PointsSpentRaiseTheShopsValuesAndPurchasesAreRefunded) {
    keys::lvlpoints.Set(world.store(), 3);
    keys::Crystals.Set(world.store(), 120.0f);
    Open();
    EXPECT_TRUE(Object("Canvas/AttributesPanel")->activeInHierarchy());
    // Two of the three points go into the same attribute. Each adds 2 percent of health, hence the
    // +4% and the one point left.
    Click(std::string(kPoints) + "/StaRow/StaButton");
    Click(std::string(kPoints) + "/StaRow/StaButton");
    EXPECT_EQ(TextOf(std::string(kPoints) + "/StaRow/Count"), "2");
    EXPECT_EQ(TextOf(std::string(kPoints) + "/PointsValue"), "1");
    EXPECT_EQ(TextOf("Canvas/AttributesPanel/StatsCard/HealthPerRow/Value"), "+4%");

    Click("Canvas/TopBar/ShopTab");
    EXPECT_TRUE(Object("Canvas/ShopPanel")->activeInHierarchy());
    EXPECT_FALSE(Object("Canvas/AttributesPanel")->activeInHierarchy());
    EXPECT_EQ(Shown("Health"), "52");  // 50 x 1.04
    EXPECT_EQ(TextOf("Canvas/ShopPanel/BonusCard/HealthPerRow/Value"), "4");

    Click(std::string(kShop) + "/HealthRow/BuyHealth100Button");
    // Click has already run one frame, in which the shop stores its new balance. The button guards
    // read that balance from the store, so they may need this second frame to follow.
    world.Step();
    EXPECT_EQ(TextOf("Canvas/TopBar/CrystalsValue"), "20");
    EXPECT_EQ(Shown("Health"), "104");  // (50 + 50) x 1.04
    // The 20 crystals left cover the small step but not the large one, so the two mana buttons
    // must differ.
    EXPECT_FALSE(Usable(std::string(kShop) + "/ManaRow/BuyMana100Button"));
    EXPECT_TRUE(Usable(std::string(kShop) + "/ManaRow/BuyManaButton"));

    // The refund returns the 100 spent here. That makes 120 again, enough for the large mana
    // button to come back on.
    Click("Canvas/ShopPanel/BonusCard/RefundButton");
    world.Step();
    EXPECT_EQ(TextOf("Canvas/TopBar/CrystalsValue"), "120");
    EXPECT_EQ(keys::BoughtHealth.Get(world.store(), -1), 0.0f);
    EXPECT_TRUE(Usable(std::string(kShop) + "/ManaRow/BuyMana100Button"));
}

TEST_P(SkillScreensTest, EveryButtonIsBigEnoughForAFinger) {
    Open();
    for (Button* button : world.scene().FindObjectsOfType<Button>()) {
        auto* rect = button->gameObject().GetComponent<UiRect>();
        ASSERT_NE(rect, nullptr) << button->gameObject().Path();
        // The limit is relative to the canvas, 8 percent of its height, so it holds at any screen
        // size. A new button in either scene has to meet it too.
        EXPECT_GE(rect->CanvasRect().h, 0.08f * kCanvasHeight) << button->gameObject().Path();
    }
}

TEST_P(SkillScreensTest, TheKeyboardSpendsBuysAndGoesBack) {
    KeyBindings keyboard;
    ASSERT_EQ(keyboard.LoadFile((DefaultAssetsDir() / "settings" / "keys.json").string()), "");
    // KeyDown tells whether the key found something to act on, and this version demands that it
    // did. The release follows at once so that the same key can be pressed again later.
    auto press = [&](const char* key) {
        EXPECT_TRUE(keyboard.KeyDown(world.scene(), key)) << key;
        keyboard.KeyUp(key);
        world.Step();
    };
    keys::lvlpoints.Set(world.store(), 1);
    keys::Crystals.Set(world.store(), 10.0f);
    Open();
    press("0");
    EXPECT_EQ(keys::Dex.Get(world.store(), 0), 1);
    press("F2");
    // The ten crystals pay for exactly one step of the mine, which is worth 4.
    press("M");
    world.Step();
    EXPECT_EQ(keys::BoughtMine.Get(world.store(), 0), 4.0f);
    EXPECT_FALSE(keyboard.KeyDown(world.scene(), "Z"));  // nothing left to pay with
    keyboard.KeyUp("Z");
    world.Step();
    // The refund key brings the ten crystals back, which also shows that the refused key before it
    // spent nothing.
    EXPECT_TRUE(keyboard.KeyDown(world.scene(), "Delete"));
    keyboard.KeyUp("Delete");
    world.Step(2);
    EXPECT_EQ(keys::Crystals.Get(world.store(), 0), 10.0f);
}

TEST_P(SkillScreensTest, ThePerksTabSellsPerksByKeyAndFingerAndRefundsThem) {
    KeyBindings keyboard;
    ASSERT_EQ(keyboard.LoadFile((DefaultAssetsDir() / "settings" / "keys.json").string()), "");
    // This version hands the answer back instead of demanding success, because one of the keys
    // below is expected to be refused.
    auto press = [&](const char* key) {
        const bool took = keyboard.KeyDown(world.scene(), key);
        keyboard.KeyUp(key);
        world.Step();
        return took;
    };
    const std::string left = "Canvas/FeaturesPanel/LeftCard";
    keys::lvl.Set(world.store(), 20);
    keys::FeatureReset3d.Set(world.store(), 1);
    keys::FeaturePoints.Set(world.store(), 20);
    Open();
    EXPECT_FALSE(Object("Canvas/FeaturesPanel")->activeInHierarchy());
    EXPECT_TRUE(press("F3"));
    EXPECT_TRUE(Object("Canvas/FeaturesPanel")->activeInHierarchy());
    EXPECT_FALSE(Object("Canvas/AttributesPanel")->activeInHierarchy());
    EXPECT_FALSE(Object("Canvas/ShopPanel")->activeInHierarchy());
    EXPECT_EQ(TextOf(left + "/PointsValue"), "20");
    // The coefficient counts 1 before anything is bought, so its first purchase further down shows
    // 2.
    EXPECT_EQ(TextOf(left + "/CofficientRow/Owned"), "1");

    EXPECT_TRUE(press("F"));  // the dive's immunity, 5 points
    EXPECT_EQ(keys::AirAttackImmunity.Get(world.store(), -1), 1);
    EXPECT_EQ(TextOf(left + "/AirAttackImmunityRow/Owned"), "1");
    // The 20 points go 5 to the immunity and 15 to magic absorption, which leaves exactly 0. Even
    // the cheapest perk is then out of reach, so the plus buttons checked next are off.
    Click(left + "/MagicAbsorbationRow/PlusMagicAbsorbation");  // 15 more
    EXPECT_EQ(TextOf(left + "/PointsValue"), "0");
    EXPECT_FALSE(Usable(left + "/CofficientRow/PlusCofficient"));
    EXPECT_FALSE(Usable("Canvas/FeaturesPanel/RightCard/AbsoluteCritRow/PlusAbsoluteCrit"));
    EXPECT_FALSE(press("A"));  // owned already: its plus is off

    EXPECT_TRUE(press("["));  // and back, for the whole price
    EXPECT_EQ(keys::MagicAbsorbationFeature.Get(world.store(), -1), 0);
    EXPECT_EQ(keys::FeaturePoints.Get(world.store(), -1), 15);
    // The coefficient costs a single point, 15 down to 14, and could not be bought while the
    // balance was 0.
    EXPECT_TRUE(press("="));
    EXPECT_EQ(TextOf(left + "/CofficientRow/Owned"), "2");
    EXPECT_EQ(TextOf(left + "/PointsValue"), "14");

    EXPECT_TRUE(press("F1"));
    EXPECT_FALSE(Object("Canvas/FeaturesPanel")->activeInHierarchy());
    EXPECT_TRUE(Object("Canvas/AttributesPanel")->activeInHierarchy());
}

TEST_P(SkillScreensTest, APerkBoughtBesideTheAttributeScreenReachesTheBattle) {
    // The attribute screen rewrites the percentages every frame: it must follow
    // the perk just bought, not the flags it found when the screen opened.
    keys::lvl.Set(world.store(), 30);
    keys::FeatureReset3d.Set(world.store(), 1);
    keys::FeaturePoints.Set(world.store(), 30);
    keys::Dex.Set(world.store(), 500);
    keys::Str.Set(world.store(), 10);
    Open();
    Click("Canvas/TopBar/FeaturesTab");
    Click("Canvas/FeaturesPanel/RightCard/SwiftMageRow/PlusSwiftMage");
    Click("Canvas/FeaturesPanel/RightCard/AbsoluteCritRow/PlusAbsoluteCrit");
    // The purchase changes a flag, and the percentages follow from it only when the attribute
    // screen next computes them. Three frames leave room for that chain.
    world.Step(3);
    EXPECT_EQ(keys::DamagePer.Get(world.store(), -1), 780.0f);
    EXPECT_EQ(keys::EvadeChance.Get(world.store(), -1), 80.0f);  // the attribute screen's cap
    EXPECT_EQ(keys::CritChancePer.Get(world.store(), -1), 100.0f);
    Click("Canvas/TopBar/ShopTab");
    EXPECT_EQ(TextOf("Canvas/ShopPanel/BonusCard/DamagePerRow/Value"), "780");
    Click("Canvas/TopBar/FeaturesTab");
    Click("Canvas/FeaturesPanel/RightCard/SwiftMageRow/MinusSwiftMage");
    world.Step(3);
    // With the perk sold, 750 of the 780 percent go with it and 30 remain. Selling has to be
    // followed just as buying was, or the bonus would outlive its perk.
    EXPECT_EQ(keys::DamagePer.Get(world.store(), -1), 30.0f);
}

TEST_P(SkillScreensTest, BackLeadsToTheMenu) {
    Open();
    Click("Canvas/TopBar/BackButton");
    // Kept only to be compared with the current scene. It is not used after the change, when the
    // old scene may be gone.
    Scene* before = world.engine().scene();
    // The change of scene need not happen in the frame of the click, so up to ten more frames are
    // allowed. The assertion after the loop stops the test if the old scene is still there.
    for (int i = 0; i < 10 && world.engine().scene() == before; ++i) world.Step();
    ASSERT_NE(world.engine().scene(), before);
    EXPECT_EQ(world.engine().scene()->buildIndex(), 0);
}

// Runs each of the tests above once per scene, so a failure names the scene it belongs to.
INSTANTIATE_TEST_SUITE_P(BothSkillScenes, SkillScreensTest, ::testing::ValuesIn(kSkillScenes));

}  // namespace
