// The levitation button. 0.6 s after the press the levitation area around the
// heroine flashes on for 0.1 s (tag "Levitation"): every enemy it touches is
// lifted off the ground and hangs there, helpless, for a few seconds. Costs 35
// mana, paid at the release; the button is locked until 10 s after it.
#pragma once

#include "abilities/AreaSpell.h"

namespace es::platform {
class AudioSource;
}

namespace es::game {

class Levitate : public AreaSpell {
    ES_COMPONENT(Levitate)

    static constexpr float kCost = 35.0f;
    static constexpr Timing kTiming{0.6f, 1.2f};

    /// The levitation area: a trigger region tagged "Levitation".
    platform::Ref<platform::GameObject> Levivatee;
    /// The sound of the scene object "LevitationCast", played at the press.
    platform::Ref<platform::AudioSource> LevitationCast;

    Levitate() : AreaSpell(kCost, kTiming) {}

    void Start() override;

    static void Describe(platform::TypeBuilder& t);

  protected:
    platform::Ref<platform::GameObject>& Area() override { return Levivatee; }
    const platform::AnimatorParam& CastParam() const override;
    void OnPress() override;
};

}  // namespace es::game
