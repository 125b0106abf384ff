/*
 * Probes for ground at the marker every frame and makes the air-attack button interactable only
 * when none is found.
 */
#include "abilities/AtShift.h"

#include "abilities/GroundProbe.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

void AtShift::Update() {
    m_Grounded = ProbeGround(gameObject(), m_GroundCheck.get(), k_GroundedRadius, m_WhatIsGround);
    if (platform::Button* button = AttackFromAir.get()) button->interactable = !m_Grounded;
}

void AtShift::Describe(platform::TypeBuilder& t) {
    t.Field("AttackFromAir", &AtShift::AttackFromAir);
    t.Field("m_GroundCheck", &AtShift::m_GroundCheck);
    t.Field("m_Grounded", &AtShift::m_Grounded);
    // Layer names become bits of one mask: layers 3 and 8 would give 8 + 256 = 264. The helper's
    // result is passed back to the loader.
    t.Custom("m_WhatIsGround", platform::FieldKind::StringList,
             [](platform::Component& c, const platform::FieldValue& v) {
                 return LayerMaskFromNames(v, static_cast<AtShift&>(c).m_WhatIsGround);
             });
}

ES_REGISTER(AtShift)

}  // namespace es::game
