/*
 * Start brings the stored volume to the slider, and from then on the slider is the source that
 * each frame copies to the listener and the store.
 */
#include "flow/AudioSettings.h"

#include "platform/presentation/Audio.h"
#include "platform/scene/Engine.h"
#include "progress/StoreKeys.h"

namespace es::game {

ES_REGISTER(AudioSettings)

void AudioSettings::Describe(platform::TypeBuilder& t) {
    t.Field("AudioSlider", &AudioSettings::AudioSlider);
    t.Field("volume", &AudioSettings::volume);
    t.Field("SetAudioVolume", &AudioSettings::SetAudioVolume);
}

void AudioSettings::Start() {
    SetAudioVolume = keys::SetAudioVolume.Get(store(), 0);
    // The default must be stored before the read below; once the flag is 1, a stored volume of 0
    // survives later starts.
    if (SetAudioVolume == 0) {
        keys::volume.Set(store(), 1.0f);
        keys::SetAudioVolume.Set(store(), 1);
    }
    volume = keys::volume.Get(store(), volume);
    if (AudioSlider) AudioSlider->SetValue(volume);
}

void AudioSettings::Update() {
    if (!AudioSlider) return;
    float value = AudioSlider->value();
    engine().Get<platform::AudioListener>().SetVolume(value);
    volume = value;
    keys::volume.Set(store(), volume);
}

}  // namespace es::game
