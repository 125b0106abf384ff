#include "enemies/MobAttack.h"

#include "platform/presentation/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

namespace {
const platform::AnimatorParam kAttackingParam("Attacking");
}  // namespace

void MobAttack::Describe(platform::TypeBuilder& t) {
    t.Field("anim", &MobAttack::anim).Field("attacking", &MobAttack::attacking);
}

void MobAttack::Update() {
    if (platform::Animator* a = anim.get()) a->SetBool(kAttackingParam, attacking);
}

void MobAttack::OnTriggerEnter2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) attacking = true;
}

void MobAttack::OnTriggerExit2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) attacking = false;
}

ES_REGISTER(MobAttack)

}  // namespace es::game
