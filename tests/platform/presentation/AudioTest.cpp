// Sound sources and the listener volume, as headless runs record them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/presentation/Audio.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Stands in for the sound device and keeps what the audio code sends it, so that a test can
// compare voices, clip names and volumes afterwards. The tests below work mostly on a single
// source in a stepped world, checking play counts and game times, delayed plays and the effect of
// switching off. The last ones cover the listener, whose volume scales what the device hears and
// which belongs to the engine, not to a scene.
struct FakeOut : AudioOut {
    struct Heard {
        uint64_t voice;
        std::string clip;
        float volume;
        bool loop;
    };
    std::vector<Heard> plays;
    std::vector<uint64_t> stops;
    // Starts outside the listener's range of 0 to 1, so a value within it shows that a call
    // arrived.
    float listenerVolume = -1.0f;
    void Play(const AudioPlay& p) override {
        // The clip name is copied into a string of its own, so the record does not depend on the
        // caller's text lasting.
        plays.push_back({p.voice, std::string(p.clip), p.volume, p.loop});
    }
    void Stop(uint64_t voice) override { stops.push_back(voice); }
    void SetListenerVolume(float v) override { listenerVolume = v; }
};

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        object = world.Create("ButtonSound");
        source = object->AddComponent<AudioSource>();
        // Frames are 1/60 s, so this length ends between the 14th and 16th step after a play.
        source->clipLength = 0.25f;
        world.Spawn(object);
    }
    double Now() { return world.engine().time().time; }

    TestWorld world;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRecordsCountAndGameTime) {
    world.Step(6);
    source->Play();
    EXPECT_EQ(source->playCount(), 1);
    EXPECT_DOUBLE_EQ(source->lastPlayTime(), Now());
    world.Step(6);
    source->Play();
    EXPECT_EQ(source->playCount(), 2);
    EXPECT_DOUBLE_EQ(source->lastPlayTime(), Now());
}

TEST_F(AudioSourceTest, IsPlayingForTheClipLength) {
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    world.Step(14);  // 0.233 s
    EXPECT_TRUE(source->isPlaying());
    world.Step(2);  // 0.267 s
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

// At half speed, 0.95 s of stepping is 0.475 s of game time, short of the 0.5 s delay; 0.1 s more
// makes 0.525 s and the play has started.
TEST_F(AudioSourceTest, PlayDelayedStartsAfterTheDelayInScaledTime) {
    world.engine().SetTimeScale(0.5f);
    double asked = Now();
    source->PlayDelayed(0.5f);  // 1 s of real time at half speed
    EXPECT_TRUE(source->hasPendingPlay());
    world.StepSeconds(0.95f);
    EXPECT_EQ(source->playCount(), 0);
    world.StepSeconds(0.1f);
    EXPECT_EQ(source->playCount(), 1);
    EXPECT_FALSE(source->hasPendingPlay());
    EXPECT_GE(source->lastPlayTime(), asked + 0.5);
    // The delayed play starts on a step, so it may come after the due time, but by less than a
    // frame.
    EXPECT_LT(source->lastPlayTime(), asked + 0.5 + TestWorld::kFrame);
}

TEST_F(AudioSourceTest, PlayDelayedStandsStillWhileTheTimeScaleIsZero) {
    source->PlayDelayed(0.1f);
    world.engine().SetTimeScale(0.0f);
    world.StepSeconds(5.0f);
    EXPECT_EQ(source->playCount(), 0);
    EXPECT_TRUE(source->hasPendingPlay());
    world.engine().SetTimeScale(1.0f);
    world.StepSeconds(0.12f);
    EXPECT_EQ(source->playCount(), 1);
}

// A source holds one pending play at most. At 0.5 s the first request would have been due, yet
// nothing has played; at 1.1 s only the second has. Later the immediate play brings the count to
// 2, and it would be 3 if the delayed one had survived.
TEST_F(AudioSourceTest, ANewRequestReplacesAPendingDelayedPlay) {
    source->PlayDelayed(0.2f);
    source->PlayDelayed(1.0f);
    world.StepSeconds(0.5f);
    EXPECT_EQ(source->playCount(), 0);
    world.StepSeconds(0.6f);
    EXPECT_EQ(source->playCount(), 1);

    source->PlayDelayed(0.2f);
    source->Play();  // plays now and drops the delayed one
    world.StepSeconds(0.5f);
    EXPECT_EQ(source->playCount(), 2);
}

// No step is taken, so the play has to happen inside the call.
TEST_F(AudioSourceTest, ZeroDelayPlaysAtOnce) {
    source->PlayDelayed(0.0f);
    EXPECT_EQ(source->playCount(), 1);
}

// Switching off either the object or the component is enough to ignore plays. Switching back on
// does not make up for what was dropped: the count is still 0 until a new play is asked for.
TEST_F(AudioSourceTest, SwitchedOffSourceIgnoresPlaysAndDropsAPendingOne) {
    source->PlayDelayed(0.1f);
    object->SetActive(false);
    EXPECT_FALSE(source->hasPendingPlay());
    source->Play();
    world.StepSeconds(0.5f);
    EXPECT_EQ(source->playCount(), 0);

    object->SetActive(true);
    source->SetEnabled(false);
    source->Play();
    EXPECT_EQ(source->playCount(), 0);
    source->SetEnabled(true);
    source->Play();
    EXPECT_EQ(source->playCount(), 1);
}

TEST_F(AudioSourceTest, DestroyedSourceWithAPendingPlayIsForgotten) {
    source->PlayDelayed(0.1f);
    world.scene().Destroy(object);
    world.StepSeconds(0.5f);  // must not touch the freed source
    EXPECT_EQ(world.scene().Find("ButtonSound"), nullptr);
}

TEST_F(AudioSourceTest, DeviceHearsClipNameAndCombinedVolume) {
    FakeOut out;
    AudioListener& listener = world.engine().Get<AudioListener>();
    listener.SetOutput(&out);
    listener.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(out.listenerVolume, 0.5f);

    source->volume = 0.8f;
    source->Play();
    source->clip = "click";
    source->Play();  // restarts: the first voice stops
    ASSERT_EQ(out.plays.size(), 2u);
    EXPECT_EQ(out.plays[0].clip, "ButtonSound");  // no clip: the object's name
    EXPECT_EQ(out.plays[1].clip, "click");
    // The source's 0.8 times the listener's 0.5.
    EXPECT_FLOAT_EQ(out.plays[1].volume, 0.4f);
    EXPECT_EQ(out.stops, std::vector<uint64_t>{out.plays[0].voice});
    // The world outlives this local device, so the listener must let go of it before the test
    // returns, or it would keep a dangling pointer.
    listener.SetOutput(nullptr);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsShown) {
    GameObject* music = world.Create("GameMusic");
    auto* s = music->AddComponent<AudioSource>();
    s->playOnAwake = true;
    s->loop = true;
    music->SetActive(false);
    world.Spawn(music);
    EXPECT_EQ(s->playCount(), 0);
    music->SetActive(true);
    EXPECT_EQ(s->playCount(), 1);
    world.StepSeconds(10.0f);
    EXPECT_TRUE(s->isPlaying());
}

// NaN compares false with everything and can slip through a plain clamp, so it has a case of its
// own and must come out as 0.
TEST(AudioListener, VolumeIsClampedToZeroToOne) {
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f},
                          {1.0f, 1.0f},  {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    AudioListener listener;
    EXPECT_FLOAT_EQ(listener.volume(), 1.0f);
    for (const Case& c : cases) {
        listener.SetVolume(c.in);
        EXPECT_FLOAT_EQ(listener.volume(), c.out) << "volume " << c.in;
    }
}

TEST(AudioListener, IsOneServicePerEngine) {
    TestWorld world;
    world.engine().Get<AudioListener>().SetVolume(0.25f);
    // Replacing the scene must leave the volume alone, because the listener is fetched from the
    // engine.
    world.engine().SetScene(std::make_unique<Scene>(world.engine(), "next"));
    EXPECT_FLOAT_EQ(world.engine().Get<AudioListener>().volume(), 0.25f);
}

}  // namespace
