// The first-run language panel on the main menu.
#include <gtest/gtest.h>

#include "flow/LanguageAtStart.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::LanguageAtStart;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// Each test builds a menu scene with a menu panel and a hidden language panel, gives
// LanguageAtStart its first frame and checks which panel is active afterwards. The store belongs
// to the world and not to the scene, so a flag written in one scene is what the next OpenMenu
// reads. OpenMenu has to run before the three pointers are used: they start null, and each call
// points them at the objects of the new scene.
class LanguageAtStartTest : public ::testing::Test {
  protected:
    // A fresh menu scene in the same engine: what the next start of the game sees.
    void OpenMenu() {
        world.engine().SetScene(std::make_unique<Scene>(world.engine(), "menu"));
        menuPanel = world.Create("MenuPanel");
        languagePanel = world.Create("LanguagePanel");
        languagePanel->SetActive(false);
        GameObject* host = world.Create("LanguageAtStart");
        chooser = host->AddComponent<LanguageAtStart>();
        chooser->MenuPanel = menuPanel;
        chooser->LanguagePanel = languagePanel;
        // Both panel references are already set here, because the component picks its panel by the
        // end of the first frame.
        world.scene().SpawnAll();
        world.Step();
    }

    TestWorld world;
    GameObject* menuPanel = nullptr;
    GameObject* languagePanel = nullptr;
    LanguageAtStart* chooser = nullptr;
};

TEST_F(LanguageAtStartTest, FirstRunShowsTheLanguagePanelInsteadOfTheMenu) {
    OpenMenu();
    EXPECT_FALSE(menuPanel->activeSelf());
    EXPECT_TRUE(languagePanel->activeSelf());
    EXPECT_EQ(chooser->LanguageSelected, 0);
}

TEST_F(LanguageAtStartTest, OnceAChoiceIsReportedEveryLaterStartShowsTheMenu) {
    OpenMenu();
    chooser->LanguageIsSelected();
    EXPECT_EQ(keys::LanguageSelected.Get(world.store(), 0), 1);

    // The second pass shows that reading the flag at a start does not use it up.
    for (int start = 0; start < 2; ++start) {
        OpenMenu();
        EXPECT_TRUE(menuPanel->activeSelf());
        EXPECT_FALSE(languagePanel->activeSelf());
        EXPECT_EQ(chooser->LanguageSelected, 1);
    }
}

TEST_F(LanguageAtStartTest, ReportingTheChoiceLeavesThePanelsAsTheyAre) {
    OpenMenu();
    chooser->LanguageIsSelected();
    world.Step();
    // Closing the panel is the buttons' own business (they reload the menu).
    EXPECT_FALSE(menuPanel->activeSelf());
    EXPECT_TRUE(languagePanel->activeSelf());
}

TEST_F(LanguageAtStartTest, AnyNonZeroFlagCountsAsChosen) {
    // LanguageIsSelected writes 1, so 5 shows that the check is for non-zero and not for that one
    // value.
    keys::LanguageSelected.Set(world.store(), 5);
    OpenMenu();
    EXPECT_TRUE(menuPanel->activeSelf());
    EXPECT_FALSE(languagePanel->activeSelf());
}

TEST_F(LanguageAtStartTest, MissingPanelsAreSkipped) {
    world.engine().SetScene(std::make_unique<Scene>(world.engine(), "menu"));
    world.Create("LanguageAtStart")->AddComponent<LanguageAtStart>();
    world.scene().SpawnAll();
    world.Step();
    SUCCEED();
}

}  // namespace
