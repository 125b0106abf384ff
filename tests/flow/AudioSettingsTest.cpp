// The volume slider: the first-run volume, applying it and storing it.
#include <gtest/gtest.h>

#include "flow/AudioSettings.h"
#include "flow/SettingsFixtures.h"
#include "progress/StoreKeys.h"

using namespace es::platform;
using es::game::AudioSettings;
using namespace es::test;
namespace keys = es::game::keys;

namespace {

// Checks that the slider, the stored volume and the engine's listener agree once a frame has run.
// OpenScreen builds a fresh scene on the same world, so the store and the listener carry over from
// one opening to the next while the slider and the settings component are made anew. A test
// changes the slider or the store, steps the world, and then reads the result back on the other
// side.
class AudioSettingsTest : public ::testing::Test {
  protected:
    /// Opens a screen with the volume slider (in a fresh scene: a new start of the game).
    void OpenScreen() {
        NewScene(world, "menu");
        slider = world.Create("VolumeSlider")->AddComponent<Slider>();
        settings = world.Create("AudioSettings")->AddComponent<AudioSettings>();
        // Wired before the step, so the component already has its slider in its first frame.
        settings->AudioSlider = slider;
        world.Step();
    }
    float listener() { return world.engine().Get<AudioListener>().volume(); }

    TestWorld world;
    Slider* slider = nullptr;
    AudioSettings* settings = nullptr;
};

TEST_F(AudioSettingsTest, FirstRunStartsAtFullVolume) {
    OpenScreen();
    // The field keeps what was read at the start, 0 on a first run, while the store already holds
    // 1 so that the next start is not taken for a first one.
    EXPECT_EQ(settings->SetAudioVolume, 0);
    EXPECT_EQ(keys::SetAudioVolume.Get(world.store(), 0), 1);
    EXPECT_EQ(keys::volume.Get(world.store(), -1.0f), 1.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(listener(), 1.0f);
}

TEST_F(AudioSettingsTest, TheSliderAtZeroMutesAtOnceAndIsReadBackAtTheNextStart) {
    OpenScreen();
    slider->SetValue(0.0f);
    world.Step();
    EXPECT_EQ(listener(), 0.0f);
    EXPECT_EQ(settings->volume, 0.0f);
    EXPECT_EQ(keys::volume.Get(world.store(), -1.0f), 0.0f);

    OpenScreen();
    EXPECT_EQ(settings->SetAudioVolume, 1);
    EXPECT_EQ(slider->value(), 0.0f);  // the first-run default is not applied again
    EXPECT_EQ(listener(), 0.0f);
}

TEST_F(AudioSettingsTest, EveryFrameAppliesAndStoresTheSliderValue) {
    OpenScreen();
    // The values go up and down again, and the exact comparison means the volume is stored without
    // rounding.
    for (float v : {0.25f, 0.8f, 0.5f}) {
        slider->SetValue(v);
        world.Step();
        EXPECT_EQ(listener(), v);
        EXPECT_EQ(keys::volume.Get(world.store(), -1.0f), v);
    }
}

TEST_F(AudioSettingsTest, TheVolumeStaysAfterTheScreenIsLeft) {
    OpenScreen();
    slider->SetValue(0.3f);
    world.Step();
    // With its object inactive the component applies nothing more; the level stays because the
    // listener belongs to the engine, not to the scene.
    settings->gameObject().SetActive(false);
    world.Step(3);
    EXPECT_EQ(listener(), 0.3f);
    NewScene(world, "battle");
    world.Step();
    EXPECT_EQ(listener(), 0.3f);
}

TEST_F(AudioSettingsTest, AStoredVolumeOutsideTheSliderRangeIsClampedByTheSlider) {
    // With the flag set this is not a first run, so the 7 is read instead of the default. The
    // slider cuts it to 1, and that 1 goes to the listener and back into the store.
    keys::SetAudioVolume.Set(world.store(), 1);
    keys::volume.Set(world.store(), 7.0f);
    OpenScreen();
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(listener(), 1.0f);
    EXPECT_EQ(keys::volume.Get(world.store(), -1.0f), 1.0f);
}

TEST_F(AudioSettingsTest, WithoutASliderOnlyTheFirstRunFlagsAreWritten) {
    NewScene(world, "menu");
    settings = world.Create("AudioSettings")->AddComponent<AudioSettings>();
    // A level other than the default of 1, so that a volume applied without a slider would show.
    world.engine().Get<AudioListener>().SetVolume(0.6f);
    world.Step(2);
    EXPECT_EQ(keys::volume.Get(world.store(), -1.0f), 1.0f);
    EXPECT_EQ(keys::SetAudioVolume.Get(world.store(), 0), 1);
    EXPECT_EQ(listener(), 0.6f);
}

}  // namespace
