#include "enemies/MobGroundChecker.h"

#include <string>
#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

namespace {

const platform::AnimatorParam kGroundParam("Ground");

std::string SetGroundLayers(platform::Component& c, const platform::FieldValue& value) {
    const auto* names = std::get_if<std::vector<std::string>>(&value);
    if (!names) return "expected a list of layer names";
    int mask = 0;
    for (const std::string& name : *names) {
        const int layer = platform::PhysicsLayers::NameToLayer(name);
        if (layer < 0) return "unknown layer \"" + name + "\"";
        mask |= 1 << layer;
    }
    static_cast<MobGroundChecker&>(c).m_WhatIsGround = mask;
    return {};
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
    m_Grounded = false;
    // One list for every enemy's look on this thread (a battle runs on one; the
    // balance runs battles side by side): it grows to the most a look has found
    // and keeps that room, so an enemy born later takes nothing from the heap.
    thread_local std::vector<platform::Collider2D*> hits;
    scene().physics().OverlapCircle(feet->transform().position().xy(), k_GroundedRadius, m_WhatIsGround, true,
                                    hits);
    // The enemy's own colliders under its feet are not ground.
    for (const platform::Collider2D* hit : hits)
        if (&hit->gameObject() != &gameObject()) m_Grounded = true;
    if (platform::Animator* a = m_Anim.get()) groundSent_.Set(*a, kGroundParam, m_Grounded);
}

ES_REGISTER(MobGroundChecker)

}  // namespace es::game
