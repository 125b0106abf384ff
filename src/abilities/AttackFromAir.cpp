/*
 * Each frame a ground probe at the feet switches the blast region on or off, and while it finds
 * ground a timed Triggeroff is asked for. That call shuts the region, lifts the perk's immunity
 * and wakes the clean-up object. Start must have read the perk flag by then, because Triggeroff
 * decides by it.
 */
#include "abilities/AttackFromAir.h"

#include "abilities/GroundProbe.h"
#include "combat/Damage.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"
#include "progress/StoreKeys.h"

namespace es::game {

void AttackFromAir::Start() {
    AirAttackHit = FindComponent<platform::AudioSource>("AirAttackHit");
    AirAttackImmunity = keys::AirAttackImmunity.Get(store(), AirAttackImmunity);
}

void AttackFromAir::Update() {
    m_Grounded = ProbeGround(gameObject(), m_GroundCheck.get(), k_GroundedRadius, m_WhatIsGround);
    platform::GameObject* blast = attackTrigger.get();
    if (m_Grounded) {
        // Every grounded frame asks again until the clean-up switches the dive off;
        // the first of these calls is the one that closes the blast.
        if (blast) blast->SetActive(true);
        platform::Play(AirAttackHit);
        Invoke("Triggeroff", kBlastTime);
    } else if (blast) {
        // Leaving the ground shuts the region at once, but a Triggeroff already asked for is not
        // cancelled here.
        blast->SetActive(false);
    }
}

void AttackFromAir::Triggeroff() {
    // Without the perk the flag is left alone, so an immunity set by something else is not cut
    // short here.
    if (PerkOwned(AirAttackImmunity))
        if (Damage* health = FindComponent<Damage>("Character")) health->Immune = false;
    if (platform::GameObject* blast = attackTrigger.get()) blast->SetActive(false);
    if (platform::GameObject* cleanUp = Destroyer.get()) cleanUp->SetActive(true);
}

void AttackFromAir::Describe(platform::TypeBuilder& t) {
    t.Field("ThisScriptObject", &AttackFromAir::ThisScriptObject);
    t.Field("Destroyer", &AttackFromAir::Destroyer);
    t.Field("attackTrigger", &AttackFromAir::attackTrigger);
    t.Field("AirAttackHit", &AttackFromAir::AirAttackHit);
    t.Field("AirAttackImmunity", &AttackFromAir::AirAttackImmunity);
    t.Field("m_GroundCheck", &AttackFromAir::m_GroundCheck);
    t.Field("m_Grounded", &AttackFromAir::m_Grounded);
    // Authored as names but stored as bits, hence the custom reader; a list with an unknown name
    // leaves the mask as it was.
    t.Custom("m_WhatIsGround", platform::FieldKind::StringList,
             [](platform::Component& c, const platform::FieldValue& v) {
                 return LayerMaskFromNames(v, static_cast<AttackFromAir&>(c).m_WhatIsGround);
             });
    t.Op("Triggeroff", &AttackFromAir::Triggeroff);
}

ES_REGISTER(AttackFromAir)

}  // namespace es::game
