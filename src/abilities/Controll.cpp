/*
 * Gives the AreaSpell base what is particular to mind control: its animator parameter and its
 * release step. Start finds the sound and reads the perk flag, and OnRelease uses both, so the
 * bats depend on the flag read at creation.
 */
#include "abilities/Controll.h"

#include "combat/CombatLog.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/Engine.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {
// Lives at file scope because CastParam returns a reference to it, which has to outlive the call.
const platform::AnimatorParam kCastParam("Controll");
}  // namespace

void Controll::Start() {
    ControlSpellCast = FindComponent<platform::AudioSource>("ControlSpellCast");
    BatSpawn = keys::BatSpawn.Get(store(), BatSpawn);
}

const platform::AnimatorParam& Controll::CastParam() const {
    return kCastParam;
}

void Controll::OnRelease() {
    if (platform::AudioSource* sound = ControlSpellCast.get()) sound->PlayDelayed(kSoundDelay);
    engine().Get<CombatLog>().Cast(DamageKind::Controlled);
    // The sound and the combat log entry come before this check, so they happen with or without
    // the perk.
    if (!PerkOwned(BatSpawn)) return;
    // Walks pointers to the five separate fields, so no reference is copied; each bat takes its
    // marker's position but not its rotation.
    for (const platform::Ref<platform::GameObject>* point :
         {&SpawnPoint1, &SpawnPoint2, &SpawnPoint3, &SpawnPoint4, &SpawnPoint5}) {
        // A marker that is missing releases no bat; the others still do.
        if (const platform::GameObject* at = point->get())
            Instantiate(FeatureBat, at->transform().position(), platform::Rotation::Identity());
    }
}

void Controll::Describe(platform::TypeBuilder& t) {
    DescribeCommon(t);
    t.Field("Controll1", &Controll::Controll1)
        .Field("ControlSpellCast", &Controll::ControlSpellCast)
        .Field("FeatureBat", &Controll::FeatureBat)
        .Field("SpawnPoint1", &Controll::SpawnPoint1)
        .Field("SpawnPoint2", &Controll::SpawnPoint2)
        .Field("SpawnPoint3", &Controll::SpawnPoint3)
        .Field("SpawnPoint4", &Controll::SpawnPoint4)
        .Field("SpawnPoint5", &Controll::SpawnPoint5)
        .Field("BatSpawn", &Controll::BatSpawn);
}

ES_REGISTER(Controll)

}  // namespace es::game
