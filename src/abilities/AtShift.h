// Keeps the air-attack button usable only while the heroine is off the ground:
// every frame a small probe at her feet looks for ground, and the button is
// locked while it finds some. The dive is something to do from a jump.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace es::platform {
class Button;
class Collider2D;
}  // namespace es::platform

namespace es::game {

class AtShift : public platform::Behaviour {
    ES_COMPONENT(AtShift)

    /// The air-attack button.
    platform::Ref<platform::Button> AttackFromAir;
    /// Marker at the heroine's feet.
    platform::Ref<platform::GameObject> m_GroundCheck;
    static constexpr float k_GroundedRadius = 0.2f;
    /// This frame's probe found ground.
    bool m_Grounded = false;
    /// Layers that count as ground (bit n = layer n); authored as a list of layer names.
    int m_WhatIsGround = 0;

    void Update() override;

    static void Describe(platform::TypeBuilder& t);

  private:
};

}  // namespace es::game
