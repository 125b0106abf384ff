/*
 * Plays sounds through SoundOut and asks SDL_mixer itself how many channels are busy and how loud
 * they are. The first tests call SoundOut directly; the last goes through a scene's AudioSource
 * and the engine's AudioListener.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "frontend/SoundOut.h"
#include "platform/presentation/Audio.h"
#include "support/TestWorld.h"

namespace es::frontend {
namespace {

// SDL's dummy audio driver: a real mixer with no sound card behind it.
class SoundOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hint has to be set before SoundOut opens the device, because SDL picks the driver at
        // that point.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        out_ = std::make_unique<SoundOut>();
        // A machine that cannot open even this driver skips the tests instead of failing them.
        if (!out_->open()) GTEST_SKIP() << out_->error();
    }
    void TearDown() override { out_.reset(); }

    static platform::AudioPlay Make(uint64_t voice, const char* clip, float volume) {
        platform::AudioPlay p;
        p.voice = voice;
        p.clip = clip;
        p.volume = volume;
        p.length = 0.5f;
        p.loop = true;  // keeps playing until stopped, whatever the test's pace
        return p;
    }

    std::unique_ptr<SoundOut> out_;
};

TEST_F(SoundOutTest, EachClipIsMadeOnceAndPlaysOnAChannelOfItsOwn) {
    out_->Play(Make(1, "FireBall", 1.0f));
    out_->Play(Make(2, "FireBall", 1.0f));
    out_->Play(Make(3, "KnightDeath", 1.0f));
    // Voices 1 and 2 share one clip, yet each holds its own channel, so stopping voice 2 leaves
    // voice 1 playing.
    EXPECT_EQ(out_->clipCount(), 2u);
    EXPECT_EQ(Mix_Playing(-1), 3);
    out_->Stop(2);
    EXPECT_EQ(Mix_Playing(-1), 2);
    out_->Stop(99);  // an unknown voice is no one's
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(SoundOutTest, TheListenerVolumeScalesWhatIsPlaying) {
    out_->SetListenerVolume(0.5f);
    out_->Play(Make(1, "Explosion", 0.5f));  // a full-volume source heard at half
    // Passing -1 as the volume reads it without changing it. MIX_MAX_VOLUME is 128, so the steps
    // are 64, 32 and 0.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    out_->SetListenerVolume(0.25f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
    out_->SetListenerVolume(0.0f);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
}

TEST_F(SoundOutTest, SourcesInTheSceneAreHeardThroughTheListener) {
    test::TestWorld world;
    auto& listener = world.engine().Get<platform::AudioListener>();
    listener.SetOutput(out_.get());
    platform::GameObject* go = world.Create("ButtonSound");
    auto* source = go->AddComponent<platform::AudioSource>();
    source->loop = true;
    world.Spawn(go);
    world.Step();
    source->Play();
    EXPECT_EQ(out_->clipCount(), 1u);
    EXPECT_EQ(Mix_Playing(-1), 1);
    source->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Detaches the output while both sides still exist; the world ends with this body, and
    // TearDown then destroys out_.
    listener.SetOutput(nullptr);
}

}  // namespace
}  // namespace es::frontend
