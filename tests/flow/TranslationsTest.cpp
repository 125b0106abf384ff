// Every word the game shows speaks English, Ukrainian and Russian: each label
// of every scene in the build table, shown or hidden, and of every template,
// carries its Ukrainian and Russian texts beside the English one.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "flow/Languages.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "progress/Levels.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::Languages;
using es::test::TestWorld;

namespace {

// Latin or Cyrillic letters; numbers, signs and arrows ("0%", "◀", "❚❚") read the same in every language.
bool HasWords(const std::string& text) {
    for (unsigned char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xD0 && c <= 0xD4)) return true;
    return false;
}

void ForEachObject(GameObject& go, const std::function<void(GameObject&)>& visit) {
    visit(go);
    for (GameObject* child : go.children()) ForEachObject(*child, visit);
}

// The level label: the level display writes "Lvl N" into it in a form of its own.
std::set<const GameObject*> WrittenByCode(const std::vector<GameObject*>& roots) {
    std::set<const GameObject*> out;
    for (GameObject* root : roots)
        ForEachObject(*root, [&](GameObject& go) {
            if (const auto* levels = go.GetComponent<es::game::Levels>(); levels && levels->LvlShow)
                out.insert(&levels->LvlShow->gameObject());
        });
    return out;
}

/// Checks one object's label; `where` names the file and the object.
void CheckLabel(GameObject& go, const std::string& where, const std::set<const GameObject*>& exempt = {}) {
    std::string shown;
    if (const Text* text = go.GetComponent<Text>())
        shown = text->text;
    else if (const WorldText* word = go.GetComponent<WorldText>())
        shown = word->text;
    if (!HasWords(shown) || exempt.contains(&go)) return;
    const Languages* languages = go.GetComponent<Languages>();
    ASSERT_NE(languages, nullptr) << where << " shows \"" << shown << "\" in English only";
    EXPECT_TRUE(HasWords(languages->Ukr)) << where << ": no Ukrainian text";
    EXPECT_TRUE(HasWords(languages->Rus)) << where << ": no Russian text";
}

TEST(TranslationsTest, EveryLabelOfEveryBuiltSceneCarriesAllThreeLanguages) {
    TestWorld world;
    SceneLoader loader(world.engine());
    BuildTable table = loader.ReadBuildTable();
    ASSERT_TRUE(table.errors.empty()) << table.errors.front();
    ASSERT_GT(table.scenes.size(), 7u);  // the menu, the battle, the skill scenes, the tutorial...
    for (int index = 0; index < static_cast<int>(table.scenes.size()); ++index) {
        SceneLoadResult loaded = loader.LoadBuildIndex(index);
        ASSERT_TRUE(loaded.ok()) << table.scenes[index];
        const auto exempt = WrittenByCode(loaded.scene->roots());
        for (GameObject* root : loaded.scene->roots())
            ForEachObject(*root, [&](GameObject& go) {
                CheckLabel(go, table.scenes[index] + ", " + go.Path(), exempt);
            });
    }
}

TEST(TranslationsTest, EveryTemplateThatShowsWordsCarriesAllThreeLanguages) {
    TestWorld world;
    auto& db = world.engine().Get<AssetDb>();
    int words = 0;
    for (const std::string& name : db.TemplateNames()) {
        AssetDb::TemplateResult r = db.LoadTemplate(name);
        ASSERT_NE(r.templ, nullptr) << name;
        GameObject* root = r.templ->Build(world.scene());
        ForEachObject(*root, [&](GameObject& go) {
            if (const WorldText* w = go.GetComponent<WorldText>(); w && HasWords(w->text)) ++words;
            CheckLabel(go, "template " + name + ", " + go.Path());
        });
    }
    EXPECT_GE(words, 2) << "the floating \"Immune\" and \"Evade\" at least";
}

TEST(TranslationsTest, TheBattleSpeaksTheChosenLanguage) {
    struct Case {
        int ukr, rus;
        const char* resume;
        const char* newBattle;
    };
    for (Case c : {Case{0, 0, "Resume", "New battle"}, Case{1, 0, "Продовжити", "Нова битва"},
                   Case{0, 1, "Продолжить", "Новая битва"}}) {
        TestWorld world;
        es::game::keys::Ukr.Set(world.store(), c.ukr);
        es::game::keys::Rus.Set(world.store(), c.rus);
        SceneLoadResult loaded = SceneLoader(world.engine()).LoadBuildIndex(1);
        ASSERT_TRUE(loaded.ok());
        world.engine().SetScene(std::move(loaded.scene));
        Scene& battle = world.scene();
        // Hidden panels translate when they are first shown.
        battle.FindAnyByPath("Canvas/PausePanel")->SetActive(true);
        battle.FindAnyByPath("Canvas/GameOverPanel")->SetActive(true);
        world.Step();
        EXPECT_EQ(battle.FindAnyByPath("Canvas/PausePanel/ResumeButton/Label")->GetComponent<Text>()->text,
                  c.resume);
        EXPECT_EQ(
            battle.FindAnyByPath("Canvas/GameOverPanel/NewBattleButton/Label")->GetComponent<Text>()->text,
            c.newBattle);
    }
}

}  // namespace
