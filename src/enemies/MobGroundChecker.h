// Tells an enemy's animation whether it stands on ground: every physics step
// a small circle under its feet (the child "GroundCheck") looks for ground.
#pragma once

#include "enemies/AnimatorBool.h"
#include "platform/scene/Component.h"

namespace es::platform {
class Animator;
class Collider2D;
}  // namespace es::platform

namespace es::game {

class MobGroundChecker : public platform::Behaviour {
    ES_COMPONENT(MobGroundChecker)

    static constexpr float k_GroundedRadius = 0.2f;

    platform::Ref<platform::GameObject> m_GroundCheck;
    bool m_Grounded = false;
    platform::Ref<platform::Animator> m_Anim;
    /// Layer mask (bit n = layer n) of what counts as ground; authored as a list of layer names.
    int m_WhatIsGround = 0;

    void Start() override;
    void FixedUpdate() override;

    static void Describe(platform::TypeBuilder& t);

  private:
    AnimatorBool groundSent_;
};

}  // namespace es::game
