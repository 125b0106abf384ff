// Translated labels: the chosen language is put in place when a label is created.
#include <gtest/gtest.h>

#include <optional>

#include "flow/Languages.h"
#include "platform/presentation/Rendering.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::Languages;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// Builds a label with an English text and two translations, writes language flags to the store and
// checks what the label shows after a frame. MakeLabel does not step the world, so a test can
// still change the store or the component's own flags before the first frame puts a translation in
// place. Store changes after that frame no longer reach the label. The struct only borrows its two
// pointers; the components live with their object in the scene.
struct Label {
    Text* text;
    Languages* languages;
};

Label MakeLabel(TestWorld& world) {
    GameObject* go = world.Create("StartLabel");
    // Brace initialisation runs left to right, so Text is on the object before Languages is added.
    Label label{go->AddComponent<Text>(), go->AddComponent<Languages>()};
    label.text->text = "Start";
    label.languages->Ukr = "Почати";
    label.languages->Rus = "Начать";
    return label;
}

struct FlagCase {
    std::optional<int> ukr;
    std::optional<int> rus;
    const char* shown;
};

class LanguagesFlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(LanguagesFlagTest, ShowsTheTextOfTheStoredFlags) {
    const FlagCase& c = GetParam();
    TestWorld world;
    // An empty optional leaves the key unwritten, which is not the same as storing 0: an absent
    // key lets the component's own flag decide.
    if (c.ukr) keys::Ukr.Set(world.store(), *c.ukr);
    if (c.rus) keys::Rus.Set(world.store(), *c.rus);
    Label label = MakeLabel(world);
    world.Step();
    EXPECT_EQ(label.text->text, c.shown);
}

// The pair 2, 0 shows English, so a Ukrainian flag of 2 does not count as chosen, although any
// non-zero value does for the first-run flag.
INSTANTIATE_TEST_SUITE_P(Flags, LanguagesFlagTest,
                         ::testing::Values(FlagCase{std::nullopt, std::nullopt, "Start"},
                                           FlagCase{0, 0, "Start"}, FlagCase{1, 0, "Почати"},
                                           FlagCase{0, 1, "Начать"},
                                           // Not a pair the buttons write: Russian wins.
                                           FlagCase{1, 1, "Начать"}, FlagCase{2, 0, "Start"},
                                           FlagCase{1, std::nullopt, "Почати"}));

TEST(LanguagesTest, ReadsTheFlagsIntoItsFields) {
    TestWorld world;
    keys::Ukr.Set(world.store(), 1);
    keys::Rus.Set(world.store(), 1);
    Label label = MakeLabel(world);
    world.Step();
    EXPECT_EQ(label.languages->UkrLanguage, 1);
    EXPECT_EQ(label.languages->RusLanguage, 1);
    EXPECT_EQ(label.languages->thisText.get(), label.text);
}

TEST(LanguagesTest, AbsentKeysFallBackToTheAuthoredFlags) {
    TestWorld world;
    Label label = MakeLabel(world);
    // With no Ukr key stored, this field value is what the first frame uses, so it must be set
    // before the step.
    label.languages->UkrLanguage = 1;
    world.Step();
    EXPECT_EQ(label.text->text, "Почати");
}

TEST(LanguagesTest, ALanguageChangeShowsOnlyOnLabelsCreatedAfterIt) {
    TestWorld world;
    Label early = MakeLabel(world);
    world.Step();
    keys::Rus.Set(world.store(), 1);
    // Several frames pass with the new flag stored, so a label that polled the store would have
    // changed by now.
    world.Step(3);
    EXPECT_EQ(early.text->text, "Start");

    Label late = MakeLabel(world);
    world.Step();
    EXPECT_EQ(late.text->text, "Начать");
}

TEST(LanguagesTest, TranslatesAWordShownInTheWorld) {
    TestWorld world;
    keys::Ukr.Set(world.store(), 1);
    GameObject* go = world.Create("FloatingImmune");
    // The word is a WorldText and not a Text, so the component has to translate either kind.
    auto* word = go->AddComponent<WorldText>();
    word->text = "Immune";
    auto* languages = go->AddComponent<Languages>();
    languages->Ukr = "Імунітет";
    languages->Rus = "Иммунитет";
    world.Step();
    EXPECT_EQ(word->text, "Імунітет");
}

TEST(LanguagesTest, WithoutALabelNothingHappens) {
    TestWorld world;
    keys::Ukr.Set(world.store(), 1);
    Languages* languages = world.Create("Bare")->AddComponent<Languages>();
    world.Step();
    EXPECT_FALSE(languages->thisText);
}

}  // namespace
