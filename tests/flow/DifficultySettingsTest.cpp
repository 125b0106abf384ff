// The difficulty buttons: two flags, a highlight per difficulty, and a click.
#include <gtest/gtest.h>

#include <tuple>

#include "flow/DifficultySettings.h"
#include "flow/SettingsFixtures.h"
#include "progress/StoreKeys.h"

using namespace es::platform;
using es::game::DifficultySettings;
using namespace es::test;
namespace keys = es::game::keys;

namespace {

// Presses the difficulty screen's buttons and reads back three results: the two flags in the
// store, the colour of each button's image and the play count of the click sound. SetUp leaves the
// first Step to each test, so a test can still seed the store or hide the sound before the screen
// comes alive. Flags and click are checked right after a press, the colours only after a further
// Step.
class DifficultySettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        normal = MakeButton(world, "NormalButton");
        painful = MakeButton(world, "PainfulButton");
        fatal = MakeButton(world, "FatalButton");
        sound = MakeButtonSound(world);
        settings = world.Create("DifficultyScreen")->AddComponent<DifficultySettings>();
        settings->NormalButton = normal;
        settings->PainfulButton = painful;
        settings->FatalButton = fatal;
    }

    // Comes first because the others point at objects that live in it; the fixture owns none of
    // them itself.
    TestWorld world;
    Button* normal = nullptr;
    Button* painful = nullptr;
    Button* fatal = nullptr;
    AudioSource* sound = nullptr;
    DifficultySettings* settings = nullptr;
};

TEST_F(DifficultySettingsTest, NewPlayerSeesNormalHighlighted) {
    world.Step();
    EXPECT_EQ(ImageColor(normal), kCyan);
    EXPECT_EQ(ImageColor(painful), kWhite);
    EXPECT_EQ(ImageColor(fatal), kWhite);
    EXPECT_EQ(settings->ButtonSound.get(), sound);
}

TEST_F(DifficultySettingsTest, SetFatalTurnsFatalRedAndTheOthersWhiteInTheSameFrame) {
    world.Step();
    settings->SetFatal();
    world.Step();
    EXPECT_EQ(ImageColor(fatal), kRed);
    EXPECT_EQ(ImageColor(normal), kWhite);
    EXPECT_EQ(ImageColor(painful), kWhite);
}

// One button press and everything expected after it: the two stored flags and the three image
// colours.
struct Press {
    const char* op;  // as a button names it
    int painful;
    int fatal;
    Color normalColor, painfulColor, fatalColor;
};

/// The flags in the store before the press; -1 is a key never written.
struct Flags {
    int painful;
    int fatal;
};

// Every press from every pair the store can hold, so that a press that leaves
// one of its two keys alone is seen from the state where that key was wrong.
class DifficultySettingsPressTest : public DifficultySettingsTest,
                                    public ::testing::WithParamInterface<std::tuple<Press, Flags>> {};

TEST_P(DifficultySettingsPressTest, WritesTheFlagsHighlightsAndClicks) {
    const auto& [p, before] = GetParam();
    // A negative value skips the write, so the key stays absent instead of holding -1. Seeding
    // comes before the first Step so that the screen starts from these flags.
    if (before.painful >= 0) keys::Painful.Set(world.store(), before.painful);
    if (before.fatal >= 0) keys::Fatal.Set(world.store(), before.fatal);
    world.Step();

    // Goes by component and operation name, as a button's event does, so a renamed method fails
    // here too.
    ASSERT_TRUE(InvokeEventCall({&settings->gameObject(), "DifficultySettings", p.op, {}}));
    // The fallback of -1 tells a key that was never written from one written as 0.
    EXPECT_EQ(keys::Painful.Get(world.store(), -1), p.painful);
    EXPECT_EQ(keys::Fatal.Get(world.store(), -1), p.fatal);
    EXPECT_EQ(sound->playCount(), 1);
    world.Step();
    EXPECT_EQ(ImageColor(normal), p.normalColor);
    EXPECT_EQ(ImageColor(painful), p.painfulColor);
    EXPECT_EQ(ImageColor(fatal), p.fatalColor);
    EXPECT_EQ(settings->Painful, p.painful);
    EXPECT_EQ(settings->Fatal, p.fatal);
}

// Three presses times five starting pairs make 15 cases. SetPainful from {0, 1}, for example, must
// end as 1 and 0; a press that set only its own flag would leave 1 and 1 and fail.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DifficultySettingsPressTest,
    ::testing::Combine(::testing::Values(Press{"SetNormal", 0, 0, kCyan, kWhite, kWhite},
                                         Press{"SetPainful", 1, 0, kWhite, kYellow, kWhite},
                                         Press{"SetFatal", 0, 1, kWhite, kWhite, kRed}),
                       ::testing::Values(Flags{-1, -1}, Flags{0, 0}, Flags{1, 0}, Flags{0, 1}, Flags{1, 1})));

TEST_F(DifficultySettingsTest, BothFlagsSetKeepTheColours) {
    world.Step();
    settings->SetPainful();
    world.Step();
    // Written straight to the store, since no button produces this pair. Painful is already 1, so
    // both flags are now set, and the yellow from the press has to survive two more frames.
    keys::Fatal.Set(world.store(), 1);
    world.Step(2);
    EXPECT_EQ(ImageColor(normal), kWhite);
    EXPECT_EQ(ImageColor(painful), kYellow);
    EXPECT_EQ(ImageColor(fatal), kWhite);
}

TEST_F(DifficultySettingsTest, WithoutAClickSoundThePressStillCounts) {
    sound->gameObject().SetActive(false);  // not found by name when the screen is created
    world.Step();
    EXPECT_FALSE(settings->ButtonSound);
    settings->SetFatal();
    EXPECT_EQ(keys::Fatal.Get(world.store(), 0), 1);
    EXPECT_EQ(sound->playCount(), 0);
}

}  // namespace
