// The dive in progress, on the object the air-attack button switches on: it
// waits for the heroine's feet to touch ground, then opens the landing blast
// (the dive's damage region) for 0.05 s and hands over to the clean-up object,
// which gives her back her normal weight and ends the dive.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace es::platform {
class AudioSource;
class Collider2D;
}  // namespace es::platform

namespace es::game {

class AttackFromAir : public platform::Behaviour {
    ES_COMPONENT(AttackFromAir)

    /// The dive object itself (authored; not used by the logic).
    platform::Ref<platform::GameObject> ThisScriptObject;
    /// The clean-up object, switched on when the landing blast is over.
    platform::Ref<platform::GameObject> Destroyer;
    /// The landing blast: the dive's damage region.
    platform::Ref<platform::GameObject> attackTrigger;
    /// The sound "AirAttackHit", found when created.
    platform::Ref<platform::AudioSource> AirAttackHit;
    /// The perk flag as read when created; owned only at exactly 1.
    int AirAttackImmunity = 0;
    /// Marker at the heroine's feet.
    platform::Ref<platform::GameObject> m_GroundCheck;
    static constexpr float k_GroundedRadius = 0.2f;
    /// This frame's probe found ground.
    bool m_Grounded = false;
    /// Layers that count as ground (bit n = layer n); authored as a list of layer names.
    int m_WhatIsGround = 0;

    /// Seconds the landing blast stays open.
    static constexpr float kBlastTime = 0.05f;

    void Start() override;
    void Update() override;

    /// Ends the landing blast (and the perk's immunity) and calls in the clean-up.
    void Triggeroff();

    static void Describe(platform::TypeBuilder& t);

  private:
};

}  // namespace es::game
