// The mind-control button. 0.4 s after the press the control area around the
// heroine flashes on for 0.1 s (tag "Controll"): every enemy it touches fights
// for her for about five seconds. Costs 20 mana, paid at the release; the button
// is locked until 10 s after it. With the "BatSpawn" perk the release also lets
// five bat familiars loose at their markers.
#pragma once

#include "abilities/AreaSpell.h"
#include "platform/scene/Template.h"

namespace es::platform {
class AudioSource;
}

namespace es::game {

class Controll : public AreaSpell {
    ES_COMPONENT(Controll)

    static constexpr float kCost = 20.0f;
    static constexpr Timing kTiming{0.4f, 0.8f};
    /// The cast sound follows the release by this many seconds.
    static constexpr float kSoundDelay = 0.1f;

    /// The control area: a trigger region tagged "Controll".
    platform::Ref<platform::GameObject> Controll1;
    /// The sound of the scene object "ControlSpellCast".
    platform::Ref<platform::AudioSource> ControlSpellCast;
    /// The bat familiar the perk lets loose.
    platform::TemplateRef FeatureBat;
    platform::Ref<platform::GameObject> SpawnPoint1, SpawnPoint2, SpawnPoint3, SpawnPoint4, SpawnPoint5;
    /// The perk flag as read from the store; owned only at exactly 1.
    int BatSpawn = 0;

    Controll() : AreaSpell(kCost, kTiming) {}

    void Start() override;

    static void Describe(platform::TypeBuilder& t);

  protected:
    platform::Ref<platform::GameObject>& Area() override { return Controll1; }
    const platform::AnimatorParam& CastParam() const override;
    void OnRelease() override;
};

}  // namespace es::game
