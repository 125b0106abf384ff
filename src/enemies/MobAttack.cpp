/*
 * Entering and leaving the region set one flag, and Update copies it to the Animator. The two
 * registered components differ only in the tag their constructors pass.
 */
#include "enemies/MobAttack.h"

#include "platform/physics/Collider2D.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/GameObject.h"

namespace es::game {

namespace {
const platform::AnimatorParam kAttackingParam("Attacking");
}  // namespace

void SwingWhileFoeInside::DescribeSwing(platform::TypeBuilder& t) {
    t.Field("anim", &SwingWhileFoeInside::anim).Field("attacking", &SwingWhileFoeInside::attacking);
}

void SwingWhileFoeInside::Update() {
    // Sent every frame, changed or not, so an Animator assigned later picks up the current state.
    if (platform::Animator* a = anim.get()) a->SetBool(kAttackingParam, attacking);
}

void SwingWhileFoeInside::OnTriggerEnter2D(platform::Collider2D& other) {
    // foeTag_ is a bare pointer; both subclasses pass string literals, which last for the whole
    // run.
    if (other.gameObject().CompareTag(foeTag_)) attacking = true;
}

void SwingWhileFoeInside::OnTriggerExit2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag(foeTag_)) attacking = false;
}

ES_REGISTER(MobAttack)
ES_REGISTER(MobAttackWhenControlled)

}  // namespace es::game
