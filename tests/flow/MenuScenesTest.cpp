// The authored menu and the placeholder screens, loaded from assets/ and played
// through their buttons as a player would.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "flow/Languages.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/presentation/Audio.h"
#include "platform/services/QuitRequest.h"
#include "platform/services/SceneManager.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::Languages;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// The build indices this part of the game fills; 1 (the battle) comes with the battle.
const int kMenuIndices[] = {0, 2, 3, 4, 5, 6};

/// Latin or Cyrillic letters (UTF-8 lead bytes 0xD0-0xD3).
bool HasWords(const std::string& text) {
    // The bytes are taken as unsigned because std::isalpha is undefined for negative values, and a
    // signed byte would never reach 0xD0. For example "100" gives false, while "Почати" gives true
    // at its first byte, 0xD0.
    for (unsigned char c : text)
        if (std::isalpha(c) || (c >= 0xD0 && c <= 0xD3)) return true;
    return false;
}

// Scenes come from the asset files, and tests act on them through object paths such as
// "Canvas/MenuPanel/StartButton". Open switches scene at once and runs a frame; Click only presses
// a button, so a scene change it asks for is awaited with RunUntilSceneChanges. The store lasts
// across those changes, which is how a choice made in one scene shows up in the next.
class MenuScenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Scene changes asked for by buttons go through this factory too, so a loading error in
        // any scene reached during a test fails that test. ADD_FAILURE does not stop the test, so
        // all the errors of a scene are listed.
        world.engine().Get<SceneManager>().SetFactory([](Engine& engine, int index) {
            SceneLoadResult result = SceneLoader(engine).LoadBuildIndex(index);
            for (const std::string& e : result.errors) ADD_FAILURE() << e;
            return std::move(result.scene);
        });
    }
    void Open(int index) {
        // OpenScene returns an error text, empty on success. A failed ASSERT leaves only this
        // helper, and the calling test carries on.
        ASSERT_EQ(world.engine().Get<SceneManager>().OpenScene(index), "");
        world.Step();
    }
    GameObject* Object(const char* path) {
        // Hidden objects are found as well, so null means a wrong path and not a closed panel.
        GameObject* go = world.scene().FindAnyByPath(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    bool Shown(const char* path) {
        GameObject* go = Object(path);
        // An object that is active itself but sits under a hidden parent counts as not shown.
        return go && go->activeInHierarchy();
    }
    std::string TextOf(const char* path) {
        GameObject* go = Object(path);
        Text* text = go ? go->GetComponent<Text>() : nullptr;
        // The placeholder text makes a missing object or label fail the comparison with a readable
        // message and not crash.
        return text ? text->text : "<no text>";
    }
    void Click(const char* path) { ASSERT_TRUE(ClickButton(Object(path))) << path; }
    /// Frames until another scene runs; its build index.
    int RunUntilSceneChanges() {
        // Scenes are compared by address because a menu reload goes from build index 0 to 0, which
        // an index comparison would miss. After 10 frames without a change the result is -1.
        Scene* before = world.engine().scene();
        for (int i = 0; i < 10 && world.engine().scene() == before; ++i) world.Step();
        return world.engine().scene() == before ? -1 : world.engine().scene()->buildIndex();
    }
    // Marks the language choice as made without writing Ukr or Rus, so Open(0) shows the menu
    // panel in English unless a test stores a flag itself.
    void ChooseFirstLanguage() { keys::LanguageSelected.Set(world.store(), 1); }

    TestWorld world;
};

TEST_F(MenuScenesTest, EveryMenuSceneLoadsWithoutProblems) {
    for (int index : kMenuIndices) {
        // Uses the loader directly, so no scene is run here and only the loading itself is
        // checked.
        SceneLoadResult result = SceneLoader(world.engine()).LoadBuildIndex(index);
        EXPECT_TRUE(result.scene) << "build index " << index;
        for (const std::string& e : result.errors) ADD_FAILURE() << "build index " << index << ": " << e;
    }
}

TEST_F(MenuScenesTest, EveryLabelCarriesAllThreeLanguages) {
    for (int index : kMenuIndices) {
        Open(index);
        for (Text* text : world.scene().FindObjectsOfType<Text>()) {
            std::string where = "build index " + std::to_string(index) + ", " + text->gameObject().Path();
            auto* languages = text->gameObject().GetComponent<Languages>();
            // Numbers, signs and glyphs that behaviours write need no translation; words do.
            if (!languages) {
                EXPECT_FALSE(HasWords(text->text)) << where << ": \"" << text->text << "\"";
                continue;
            }
            // No language flag is stored in this test, so the text seen here is the English one.
            EXPECT_FALSE(text->text.empty()) << where;
            EXPECT_FALSE(languages->Ukr.empty()) << where;
            EXPECT_FALSE(languages->Rus.empty()) << where;
        }
    }
}

TEST_F(MenuScenesTest, FirstRunShowsTheLanguagePanelAtFullVolume) {
    Open(0);
    EXPECT_TRUE(Shown("Canvas/LanguagePanel"));
    EXPECT_FALSE(Shown("Canvas/MenuPanel"));
    // The fallback of -1 would show if the key had not been written, so 1 proves that the first
    // start stores full volume.
    EXPECT_EQ(keys::volume.Get(world.store(), -1.0f), 1.0f);
    EXPECT_EQ(world.engine().Get<AudioListener>().volume(), 1.0f);
}

TEST_F(MenuScenesTest, TheFirstChoiceOpensTheMenuInThatLanguage) {
    Open(0);
    Click("Canvas/LanguagePanel/UkrButton");
    EXPECT_EQ(keys::Ukr.Get(world.store(), 0), 1);
    EXPECT_EQ(keys::LanguageSelected.Get(world.store(), 0), 1);
    EXPECT_EQ(RunUntilSceneChanges(), 0);
    // The wait ends as soon as the new scene is in place; this frame makes sure its components
    // have chosen a panel and translated the labels.
    world.Step();
    EXPECT_TRUE(Shown("Canvas/MenuPanel"));
    EXPECT_FALSE(Shown("Canvas/LanguagePanel"));
    EXPECT_EQ(TextOf("Canvas/MenuPanel/StartButton/Label"), "Почати");
    EXPECT_EQ(TextOf("Canvas/MenuPanel/SettingsButton/Label"), "Налаштування");
    EXPECT_EQ(TextOf("Canvas/MenuPanel/QuitButton/Label"), "Вийти");
}

TEST_F(MenuScenesTest, RussianMenu) {
    ChooseFirstLanguage();
    // The flag must be stored before the scene opens, since labels take their language once, on
    // creation.
    keys::Rus.Set(world.store(), 1);
    Open(0);
    EXPECT_EQ(TextOf("Canvas/MenuPanel/StartButton/Label"), "Начать");
    EXPECT_EQ(TextOf("Canvas/MenuPanel/SkillsButton/Label"), "Навыки");
    EXPECT_EQ(TextOf("Canvas/MenuPanel/SettingsButton/Label"), "Настройки");
    EXPECT_EQ(TextOf("Canvas/MenuPanel/QuitButton/Label"), "Выход");
}

TEST_F(MenuScenesTest, SettingsChangeTheStoreAndBackReopensTheMenuInTheNewLanguage) {
    ChooseFirstLanguage();
    Open(0);
    EXPECT_EQ(TextOf("Canvas/MenuPanel/StartButton/Label"), "Start");
    Click("Canvas/MenuPanel/SettingsButton");
    world.Step();
    EXPECT_TRUE(Shown("Canvas/SettingsPanel"));
    EXPECT_FALSE(Shown("Canvas/MenuPanel"));

    Click("Canvas/SettingsPanel/LanguageRow/RusButton");
    Click("Canvas/SettingsPanel/DifficultyRow/FatalButton");
    world.scene().FindAnyByPath("Canvas/SettingsPanel/VolumeSlider")->GetComponent<Slider>()->SetValue(0.0f);
    world.Step();
    EXPECT_EQ(keys::Rus.Get(world.store(), 0), 1);
    EXPECT_EQ(keys::Fatal.Get(world.store(), 0), 1);
    EXPECT_EQ(world.engine().Get<AudioListener>().volume(), 0.0f);

    Click("Canvas/SettingsPanel/BackButton");
    EXPECT_EQ(RunUntilSceneChanges(), 0);
    world.Step();
    EXPECT_TRUE(Shown("Canvas/MenuPanel"));
    EXPECT_EQ(TextOf("Canvas/MenuPanel/StartButton/Label"), "Начать");
    // This slider belongs to the reloaded scene, so its 0 came from the saved volume and not from
    // the object moved above.
    EXPECT_EQ(
        world.scene().FindAnyByPath("Canvas/SettingsPanel/VolumeSlider")->GetComponent<Slider>()->value(),
        0.0f);
}

TEST_F(MenuScenesTest, StartGoesToTheTutorialFirstAndItsPauseMenuLeadsBack) {
    ChooseFirstLanguage();
    Open(0);
    Click("Canvas/MenuPanel/StartButton");
    world.Step();
    EXPECT_TRUE(Shown("Canvas/LoadingScreen"));
    // Guided is not stored yet, so Start leads to build index 7, the tutorial, and not to the
    // battle at 1.
    EXPECT_EQ(RunUntilSceneChanges(), 7);
    world.Step();
    Click("Canvas/PauseButton");
    Click("Canvas/PausePanel/MenuButton");
    EXPECT_EQ(RunUntilSceneChanges(), 0);
    EXPECT_EQ(keys::Guided.Get(world.store(), 0), 0) << "leaving is not finishing";
}

TEST_F(MenuScenesTest, AFreshInstallGetsFromStartThroughSkipToTheBattle) {
    Open(0);
    Click("Canvas/LanguagePanel/EngButton");
    EXPECT_EQ(RunUntilSceneChanges(), 0);
    world.Step();
    Click("Canvas/MenuPanel/StartButton");
    EXPECT_EQ(RunUntilSceneChanges(), 7);
    world.Step();
    EXPECT_TRUE(Shown("GuideStaff"));
    Click("Canvas/Guide/SkipButton");
    // The flag is stored at the press, before the scene changes.
    EXPECT_EQ(keys::Guided.Get(world.store(), 0), 1);
    EXPECT_TRUE(Shown("Canvas/LoadingScreen"));
    EXPECT_EQ(RunUntilSceneChanges(), 1);
    world.Step();
    EXPECT_TRUE(Shown("Character"));

    // From now on Start goes straight to the battle.
    ASSERT_EQ(world.engine().Get<SceneManager>().OpenScene(0), "");
    world.Step();
    Click("Canvas/MenuPanel/StartButton");
    EXPECT_EQ(RunUntilSceneChanges(), 1);
}

TEST_F(MenuScenesTest, SkillsOpensTheSceneForTheLevel) {
    ChooseFirstLanguage();
    // The stored level decides which skills scene opens; level 60 leads to build index 6.
    keys::lvl.Set(world.store(), 60);
    Open(0);
    Click("Canvas/MenuPanel/SkillsButton");
    EXPECT_EQ(RunUntilSceneChanges(), 6);
    world.Step();
    EXPECT_TRUE(Shown("Canvas/TopBar/ShopTab"));
}

TEST_F(MenuScenesTest, TheKeyboardReachesTheMenuAndTheSettings) {
    KeyBindings keyboard;
    ASSERT_EQ(keyboard.LoadFile((DefaultAssetsDir() / "settings" / "keys.json").string()), "");
    // KeyDown tells whether the key pressed something in the scene. The key is released again so
    // that the next press counts as a new one, and one frame lets the effect show.
    auto press = [&](const char* key) {
        EXPECT_TRUE(keyboard.KeyDown(world.scene(), key)) << key;
        keyboard.KeyUp(key);
        world.Step();
    };
    // First run: the digits choose on the language panel.
    Open(0);
    press("2");
    EXPECT_EQ(keys::Ukr.Get(world.store(), 0), 1);
    EXPECT_EQ(RunUntilSceneChanges(), 0);
    world.Step();

    press("O");
    EXPECT_TRUE(Shown("Canvas/SettingsPanel"));
    // The digits now act on the settings panel: 3 picks Russian, and 5 picks the Painful
    // difficulty.
    press("3");
    press("5");
    EXPECT_EQ(keys::Rus.Get(world.store(), 0), 1);
    EXPECT_EQ(keys::Painful.Get(world.store(), 0), 1);
    // These keys belong to buttons of the menu panel, which is hidden behind the settings, so they
    // must find nothing to press.
    for (const char* key : {"Return", "S", "Q"}) EXPECT_FALSE(keyboard.KeyDown(world.scene(), key)) << key;

    ASSERT_TRUE(ClickButton(Object("Canvas/SettingsPanel/BackButton")));
    EXPECT_EQ(RunUntilSceneChanges(), 0);
    world.Step();
    press("Q");
    EXPECT_TRUE(world.engine().Get<QuitRequest>().requested());
    // The quit request does not stop the scene by itself, so Start still works after it.
    press("Return");
    EXPECT_EQ(RunUntilSceneChanges(), 7);
}

TEST_F(MenuScenesTest, QuitAsksTheProgramToEnd) {
    ChooseFirstLanguage();
    Open(0);
    Click("Canvas/MenuPanel/QuitButton");
    EXPECT_TRUE(world.engine().Get<QuitRequest>().requested());
}

}  // namespace
