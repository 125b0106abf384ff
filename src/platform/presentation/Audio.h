// Sound: sources on scene objects and the one global listener volume.
//
// Sound sources are scene objects found by name ("ButtonSound", "FireBall",
// ...); behaviours call Play or PlayDelayed on them. Headless runs have no
// sound device, so every source keeps a record of its plays (count and the
// game time of the last one) that tests read. The window front end installs an
// AudioOut on the listener to make the plays audible.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace es::platform {

class AudioListener;

/// A play as the sound device hears about it.
struct AudioPlay {
    uint64_t voice = 0;     ///< identifies this play for Stop and volume changes
    std::string_view clip;  ///< the source's clip name, or its object's name when none is authored
    float volume = 1.0f;    ///< source volume x listener volume, 0..1
    float length = 0.0f;    ///< seconds of game time the clip lasts
    bool loop = false;
};

/// Where plays go to be heard. The front end implements it; headless runs have none.
class AudioOut {
  public:
    virtual ~AudioOut() = default;
    virtual void Play(const AudioPlay& play) = 0;
    virtual void Stop(uint64_t /*voice*/) {}
    /// The listener volume changed (0..1); playing voices should follow.
    virtual void SetListenerVolume(float /*volume*/) {}
};

/// A sound on a scene object. A source that is not live (disabled, or its object
/// inactive) ignores Play, and switching it off stops it and drops a pending
/// delayed play.
class AudioSource : public Component {
    ES_COMPONENT(AudioSource)

    /// The sound's name; empty means the object's name names the sound.
    std::string clip;
    /// 0..1, multiplied by the listener volume.
    float volume = 1.0f;
    /// Seconds of game time one play lasts (isPlaying is true that long).
    float clipLength = 0.5f;
    bool loop = false;
    /// Plays as soon as the source becomes live (music).
    bool playOnAwake = false;

    /// (Re)starts the sound now; replaces a pending delayed play.
    void Play();
    /// Starts the sound after `delay` seconds of scaled game time (frozen while the
    /// time scale is 0); replaces an earlier pending play.
    void PlayDelayed(float delay);
    void Stop();
    bool isPlaying() const;
    /// A delayed play is waiting for its time.
    bool hasPendingPlay() const { return pendingAt_ >= 0.0; }

    // ---- the record ---------------------------------------------------------------
    /// Plays that actually started (a delayed play counts when it starts).
    int playCount() const { return playCount_; }
    /// Game time (Engine::time().time) of the last start; negative if never played.
    double lastPlayTime() const { return lastPlayTime_; }
    void ClearRecord() {
        playCount_ = 0;
        lastPlayTime_ = -1.0;
    }

    /// The name the device knows the sound by.
    std::string_view clipName() const;

    static void Describe(TypeBuilder& t);

  protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

  private:
    friend class AudioListener;
    void StartNow();

    double pendingAt_ = -1.0;
    double playingUntil_ = -1.0;
    uint64_t voice_ = 0;
    int playCount_ = 0;
    double lastPlayTime_ = -1.0;
};

/// The global listener volume (0..1) and the bridge to the sound device. It also
/// starts delayed plays when their game time comes (at frame start).
class AudioListener : public EngineService {
  public:
    float volume() const { return volume_; }
    /// Clamped to 0..1; NaN counts as 0.
    void SetVolume(float volume);

    /// Installs the device (not owned; null for none). It must outlive its use here.
    void SetOutput(AudioOut* out);
    AudioOut* output() const { return out_; }

    void OnFrameStart(Engine& engine) override;

  private:
    friend class AudioSource;
    void AddPending(AudioSource& source);
    void RemovePending(AudioSource& source);
    uint64_t NextVoice() { return ++lastVoice_; }

    float volume_ = 1.0f;
    AudioOut* out_ = nullptr;
    std::vector<Ref<AudioSource>> pending_;
    std::vector<AudioSource*> due_;
    uint64_t lastVoice_ = 0;
};

/// Plays the source a field refers to; nothing when it is unset or gone.
inline void Play(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Play();
}

}  // namespace es::platform
