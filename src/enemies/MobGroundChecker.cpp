/*
 * Start looks up the feet child and the animator once, and each physics step then probes a circle
 * at the feet and passes the answer on to the animation. If the child is missing the step ends
 * early, so both the flag and the animator keep their last state.
 */
#include "enemies/MobGroundChecker.h"

#include <string>

#include "abilities/GroundProbe.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/GameObject.h"

namespace es::game {

namespace {

const platform::AnimatorParam kGroundParam("Ground");

// The cast holds because only this class's Describe registers the setter. The returned string is
// whatever LayerMaskFromNames reports.
std::string SetGroundLayers(platform::Component& c, const platform::FieldValue& value) {
    return LayerMaskFromNames(value, static_cast<MobGroundChecker&>(c).m_WhatIsGround);
}

}  // namespace

void MobGroundChecker::Describe(platform::TypeBuilder& t) {
    t.Field("m_GroundCheck", &MobGroundChecker::m_GroundCheck)
        .Field("m_Grounded", &MobGroundChecker::m_Grounded)
        .Field("m_Anim", &MobGroundChecker::m_Anim)
        .Custom("m_WhatIsGround", platform::FieldKind::StringList, SetGroundLayers);
}

void MobGroundChecker::Start() {
    m_GroundCheck = gameObject().FindChild("GroundCheck");
    m_Anim = GetComponent<platform::Animator>();
}

void MobGroundChecker::FixedUpdate() {
    const platform::GameObject* feet = m_GroundCheck.get();
    if (!feet) return;
    // The enemy's own colliders under its feet are not ground.
    m_Grounded = ProbeGround(gameObject(), feet, k_GroundedRadius, m_WhatIsGround);
    if (platform::Animator* a = m_Anim.get()) groundSent_.Set(*a, kGroundParam, m_Grounded);
}

ES_REGISTER(MobGroundChecker)

}  // namespace es::game
