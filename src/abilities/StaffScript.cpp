/*
 * Leaves the timing, the mana and the release to the delayed-release helpers, which are handed
 * this whole component and work on its fields. A press goes to one helper and the frame step to
 * the other; what stays here is logging a spell that came out and showing `cast` to the animator.
 */
#include "abilities/StaffScript.h"

#include "abilities/DelayedRelease.h"
#include "combat/CombatLog.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

namespace {
const platform::AnimatorParam kCastParam("CastFireball");
}  // namespace

void StaffScript::FireBallSpawn() {
    PressDelayedRelease(*this);
}

void StaffScript::LetAttackTrue() {
    LetAttack = true;
}

void StaffScript::LetAttackFalse() {
    LetAttack = false;
}

void StaffScript::Update() {
    // Null means no spell object this frame and nothing to log; otherwise the object's own tag
    // decides which spell is logged.
    if (platform::GameObject* spell = StepDelayedRelease(*this))
        engine().Get<CombatLog>().Cast(CombatLog::OfSpellTag(spell->tag()));
    // Written after the step, so a change it makes to `cast` reaches the animator in the same
    // frame.
    if (platform::Animator* a = anim.get()) a->SetBool(kCastParam, cast);
}

void StaffScript::Describe(platform::TypeBuilder& t) {
    t.Field("anim", &StaffScript::anim);
    t.Field("cast", &StaffScript::cast);
    t.Field("projectile", &StaffScript::projectile);
    t.Field("shotPoint", &StaffScript::shotPoint);
    t.Field("timeBtwShots", &StaffScript::timeBtwShots);
    t.Field("startTimeBtwShots", &StaffScript::startTimeBtwShots);
    t.Field("LetAttack", &StaffScript::LetAttack);
    t.Field("manaToWaste", &StaffScript::manaToWaste);
    t.Field("mana", &StaffScript::mana);
    t.Field("stats1", &StaffScript::stats1);
    t.Field("ToDisableWhileCast", &StaffScript::ToDisableWhileCast);
    t.Op("FireBallSpawn", &StaffScript::FireBallSpawn);
    t.Op("LetAttackTrue", &StaffScript::LetAttackTrue);
    t.Op("LetAttackFalse", &StaffScript::LetAttackFalse);
}

ES_REGISTER(StaffScript)

}  // namespace es::game
