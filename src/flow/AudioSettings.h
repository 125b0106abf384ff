// The volume slider. While a screen with it is open, the slider's value is the
// game's listener volume and is stored every frame; the volume keeps its value
// after the screen is left. A first run starts at full volume.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class AudioSettings : public platform::Behaviour {
    ES_COMPONENT(AudioSettings)

    /// From 0 (mute) to 1 (full).
    platform::Ref<platform::Slider> AudioSlider;
    /// The value last stored.
    float volume = 0.0f;
    /// The first-run flag "SetAudioVolume" as read.
    int SetAudioVolume = 0;

    void Start() override;
    void Update() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
