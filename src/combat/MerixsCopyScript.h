// The copy of the heroine that repeats a staff strike (the double-strike perk).
// It opens its own strike region for a moment, plays the copy's strike sound
// and vanishes a quarter of a second after it appeared.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class AudioSource;
class Collider2D;
}  // namespace es::platform

namespace es::game {

class MerixsCopyScript : public platform::Behaviour {
    ES_COMPONENT(MerixsCopyScript)

    /// The copy's strike region.
    platform::Ref<platform::Collider2D> AttackCol;
    /// The object "BaseCopyAttack".
    platform::Ref<platform::AudioSource> BaseCopyAttack;

    void Start() override;

    // ---- delayed calls ----
    void AttackColOff();
    void Destroy();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
