/*
 * Start sets up the copy's whole life at once: two delayed calls, named as in Describe, end its
 * strike and then the object itself, so no per-frame step is needed.
 */
#include "combat/MerixsCopyScript.h"

#include "platform/physics/Collider2D.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void MerixsCopyScript::Start() {
    Invoke("AttackColOff", 0.05f);
    // Counted from Start like the call above, so the copy stays about 0.21 s longer than its
    // strike region.
    Invoke("Destroy", 0.26f);
    BaseCopyAttack = FindComponent<platform::AudioSource>("BaseCopyAttack");
    if (platform::AudioSource* s = BaseCopyAttack.get()) s->Play();
}

void MerixsCopyScript::AttackColOff() {
    if (platform::Collider2D* c = AttackCol.get()) c->SetEnabled(false);
}

void MerixsCopyScript::Destroy() {
    DestroyObject(&gameObject());
}

void MerixsCopyScript::Describe(platform::TypeBuilder& t) {
    t.Field("AttackCol", &MerixsCopyScript::AttackCol);
    t.Op("AttackColOff", &MerixsCopyScript::AttackColOff);
    t.Op("Destroy", &MerixsCopyScript::Destroy);
}

ES_REGISTER(MerixsCopyScript)

}  // namespace es::game
