/*
 * Starts, delays and stops sounds, keeping their timing in game time whether or not a device is
 * installed. Play and a due delayed play both end in StartNow, which takes a fresh voice number
 * from the listener, updates the record and hands the play to the device if there is one. A
 * waiting play is held in two places that must agree: the source's pendingAt_ and the listener's
 * pending_ list. A source that stops being live or is removed goes through Stop, which clears
 * both.
 */
#include "platform/presentation/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace es::platform {

ES_REGISTER(AudioSource)

void AudioSource::Describe(TypeBuilder& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("clipLength", &AudioSource::clipLength);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Op("Play", &AudioSource::Play);
    t.Op("PlayDelayed", &AudioSource::PlayDelayed);
    t.Op("Stop", &AudioSource::Stop);
}

std::string_view AudioSource::clipName() const {
    if (!clip.empty()) return clip;
    return gameObject().name();
}

void AudioSource::Play() {
    if (!IsLive()) return;
    if (hasPendingPlay()) {
        pendingAt_ = -1.0;
        engine().Get<AudioListener>().RemovePending(*this);
    }
    StartNow();
}

void AudioSource::PlayDelayed(float delay) {
    if (!IsLive()) return;
    // Written as a negated test so that NaN, like a zero or negative delay, plays at once instead
    // of storing a time that never compares as due.
    if (!(delay > 0.0f)) {
        Play();
        return;
    }
    AudioListener& listener = engine().Get<AudioListener>();
    // A source already waiting keeps its one list entry and only gets a new time: PlayDelayed(2)
    // at time 10 sets 12, and PlayDelayed(0.5) at time 11 moves that to 11.5.
    if (!hasPendingPlay()) listener.AddPending(*this);
    pendingAt_ = engine().time().time + static_cast<double>(delay);
}

void AudioSource::StartNow() {
    AudioListener& listener = engine().Get<AudioListener>();
    double now = engine().time().time;
    // isPlaying judges the old voice, so this must come before voice_ and playingUntil_ are
    // replaced; afterwards the number needed to stop the old sound is gone.
    if (voice_ != 0 && listener.output() && isPlaying()) listener.output()->Stop(voice_);
    voice_ = listener.NextVoice();
    ++playCount_;
    lastPlayTime_ = now;
    float length = std::max(clipLength, 0.0f);
    playingUntil_ = now + static_cast<double>(length);
    if (AudioOut* out = listener.output()) {
        AudioPlay play;
        play.voice = voice_;
        play.clip = clipName();
        play.volume = Clamp01(volume) * listener.volume();
        play.length = length;
        play.loop = loop;
        out->Play(play);
    }
}

void AudioSource::Stop() {
    // A source that never sounded leaves the listener alone: dormant sources are
    // also freed while the engine itself is being torn down.
    if (!hasPendingPlay() && voice_ == 0) return;
    AudioListener& listener = engine().Get<AudioListener>();
    if (hasPendingPlay()) {
        pendingAt_ = -1.0;
        listener.RemovePending(*this);
    }
    if (voice_ != 0 && isPlaying() && listener.output()) listener.output()->Stop(voice_);
    playingUntil_ = -1.0;
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    if (voice_ == 0) return false;
    // A loop counts as playing until Stop clears voice_, even once playingUntil_ has passed.
    if (loop) return true;
    return engine().time().time < playingUntil_;
}

void AudioSource::OnLiveChanged(bool live) {
    if (live) {
        if (playOnAwake) Play();
    } else {
        Stop();
    }
}

void AudioSource::OnRemoved() {
    Stop();
}

// ---- AudioListener ------------------------------------------------------------------

void AudioListener::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : Clamp01(volume);
    if (out_) out_->SetListenerVolume(volume_);
}

void AudioListener::SetOutput(AudioOut* out) {
    out_ = out;
    if (out_) out_->SetListenerVolume(volume_);
}

void AudioListener::AddPending(AudioSource& source) {
    pending_.push_back(&source);
}

void AudioListener::RemovePending(AudioSource& source) {
    std::erase_if(pending_, [&](const Ref<AudioSource>& r) { return r.get() == &source || !r; });
}

void AudioListener::OnFrameStart(Engine& engine) {
    if (pending_.empty()) return;
    double now = engine.time().time;
    // Due sources are collected before the list is pruned, and pendingAt_ stays untouched until
    // the last loop because the pruning and the sort both read it.
    due_.clear();
    for (const auto& r : pending_)
        if (AudioSource* s = r.get(); s && s->pendingAt_ >= 0.0 && s->pendingAt_ <= now) due_.push_back(s);
    std::erase_if(pending_, [now](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        return !s || s->pendingAt_ < 0.0 || s->pendingAt_ <= now;
    });
    // Earliest due first, so that two sources started in one frame keep their order.
    std::stable_sort(due_.begin(), due_.end(), [](const AudioSource* a, const AudioSource* b) {
        return a->pendingAt_ < b->pendingAt_;
    });
    for (AudioSource* s : due_) {
        s->pendingAt_ = -1.0;
        if (s->IsLive()) s->StartNow();
    }
    due_.clear();
}

}  // namespace es::platform
