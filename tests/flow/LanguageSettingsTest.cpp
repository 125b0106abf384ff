// The language buttons: the flags they write and the highlight that follows the store.
#include <gtest/gtest.h>

#include <tuple>

#include "flow/LanguageSettings.h"
#include "flow/SettingsFixtures.h"
#include "progress/StoreKeys.h"

using namespace es::platform;
using es::game::LanguageSettings;
using namespace es::test;
namespace keys = es::game::keys;

namespace {

class LanguageSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng = MakeButton(world, "EngButton");
        ukr = MakeButton(world, "UkrButton");
        rus = MakeButton(world, "RusButton");
        sound = MakeButtonSound(world);
        settings = world.Create("LanguageScreen")->AddComponent<LanguageSettings>();
        settings->EngButton = eng;
        settings->UkrButton = ukr;
        settings->RusButton = rus;
    }

    TestWorld world;
    Button* eng = nullptr;
    Button* ukr = nullptr;
    Button* rus = nullptr;
    AudioSource* sound = nullptr;
    LanguageSettings* settings = nullptr;
};

TEST_F(LanguageSettingsTest, NewPlayerSeesEnglishHighlighted) {
    world.Step();
    EXPECT_EQ(ImageColor(eng), kCyan);
    EXPECT_EQ(ImageColor(ukr), kWhite);
    EXPECT_EQ(ImageColor(rus), kWhite);
}

struct Press {
    const char* op;  // as a button names it
    int ukr;
    int rus;
    int highlighted;  // 0 English, 1 Ukrainian, 2 Russian
};

/// The flags in the store before the press; -1 is a key never written.
struct Flags {
    int ukr;
    int rus;
};

// Every press from every pair the store can hold, so that a press that leaves
// one of its two keys alone is seen from the state where that key was wrong.
class LanguageSettingsPressTest : public LanguageSettingsTest,
                                  public ::testing::WithParamInterface<std::tuple<Press, Flags>> {};

TEST_P(LanguageSettingsPressTest, WritesBothFlagsAndHighlightsInTheSameFrame) {
    const auto& [p, before] = GetParam();
    if (before.ukr >= 0) keys::Ukr.Set(world.store(), before.ukr);
    if (before.rus >= 0) keys::Rus.Set(world.store(), before.rus);
    world.Step();

    ASSERT_TRUE(InvokeEventCall({&settings->gameObject(), "LanguageSettings", p.op, {}}));
    EXPECT_EQ(keys::Ukr.Get(world.store(), -1), p.ukr);
    EXPECT_EQ(keys::Rus.Get(world.store(), -1), p.rus);
    world.Step();
    Button* buttons[] = {eng, ukr, rus};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ImageColor(buttons[i]), i == p.highlighted ? kCyan : kWhite) << "button " << i;
    EXPECT_EQ(settings->Ukr, p.ukr);
    EXPECT_EQ(settings->Rus, p.rus);
    // Choosing a language is silent.
    EXPECT_EQ(sound->playCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, LanguageSettingsPressTest,
    ::testing::Combine(::testing::Values(Press{"SetEng", 0, 0, 0}, Press{"SetUkr", 1, 0, 1},
                                         Press{"SetRus", 0, 1, 2}),
                       ::testing::Values(Flags{-1, -1}, Flags{0, 0}, Flags{1, 0}, Flags{0, 1}, Flags{1, 1})));

TEST_F(LanguageSettingsTest, BothFlagsSetKeepWhateverColoursTheButtonsHad) {
    world.Step();
    settings->SetRus();
    world.Step();
    keys::Ukr.Set(world.store(), 1);  // a pair no button writes
    world.Step(2);
    EXPECT_EQ(ImageColor(eng), kWhite);
    EXPECT_EQ(ImageColor(ukr), kWhite);
    EXPECT_EQ(ImageColor(rus), kCyan);
}

TEST_F(LanguageSettingsTest, AnUnknownPairFromTheFirstFrameLeavesTheAuthoredColours) {
    keys::Ukr.Set(world.store(), 1);
    keys::Rus.Set(world.store(), 1);
    world.Step();
    EXPECT_EQ(ImageColor(eng), kUntouched);
    EXPECT_EQ(ImageColor(ukr), kUntouched);
    EXPECT_EQ(ImageColor(rus), kUntouched);
}

TEST_F(LanguageSettingsTest, MissingButtonsAreSkipped) {
    settings->UkrButton = nullptr;
    world.Step();
    settings->SetUkr();
    world.Step();
    EXPECT_EQ(ImageColor(eng), kWhite);
    EXPECT_EQ(ImageColor(rus), kWhite);
}

}  // namespace
