// The click that menu, settings and pause buttons make: the sound of the scene
// object "ButtonSound". Every screen's buttons find it and play it the same way.
#pragma once

#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"

namespace es::game {

/// The scene object whose sound is the buttons' click.
inline constexpr const char* kClickSoundObject = "ButtonSound";

/// The scene's click sound (for a behaviour's Start); null in a scene without one.
inline platform::AudioSource* FindClickSound(const platform::Behaviour& self) {
    return self.FindComponent<platform::AudioSource>(kClickSoundObject);
}

/// Plays the click a behaviour holds, when it has one.
inline void PlayClick(const platform::Ref<platform::AudioSource>& click) {
    platform::Play(click);
}

}  // namespace es::game
