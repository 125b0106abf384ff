/*
 * Drives the mine cast through the shared delayed-release helpers, which work directly on this
 * class's fields. MineSpawn sets the cast going, LetAttackTrue arms it when the delay is over, and
 * Update lets the mine go and keeps the animator in step.
 */
#include "abilities/MineScript.h"

#include "abilities/DelayedRelease.h"
#include "combat/CombatLog.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/Engine.h"

namespace es::game {

namespace {
const platform::AnimatorParam kMineParam("Mine");
}  // namespace

void MineScript::MineSpawn() {
    PressDelayedRelease(*this);
}

void MineScript::LetAttackTrue() {
    // Only arms the cast; the release waits for an Update that finds the cooldown spent and enough
    // mana.
    LetAttack = true;
}

void MineScript::LetAttackFalse() {
    LetAttack = false;
}

void MineScript::Update() {
    // The step returns null on frames without a release, so waiting adds nothing to the log.
    if (StepDelayedRelease(*this)) engine().Get<CombatLog>().Cast(DamageKind::Mine);
    // Follows the step, so the frame that releases the mine already sends the cleared flag.
    if (platform::Animator* a = anim.get()) castSent_.Set(*a, kMineParam, cast);
}

void MineScript::Describe(platform::TypeBuilder& t) {
    t.Field("anim", &MineScript::anim);
    t.Field("cast", &MineScript::cast);
    t.Field("projectile", &MineScript::projectile);
    t.Field("shotPoint", &MineScript::shotPoint);
    t.Field("timeBtwShots", &MineScript::timeBtwShots);
    t.Field("startTimeBtwShots", &MineScript::startTimeBtwShots);
    t.Field("LetAttack", &MineScript::LetAttack);
    t.Field("manaToWaste", &MineScript::manaToWaste);
    t.Field("mana", &MineScript::mana);
    t.Field("stats1", &MineScript::stats1);
    t.Field("ToDisableWhileCast", &MineScript::ToDisableWhileCast);
    t.Op("MineSpawn", &MineScript::MineSpawn);
    t.Op("LetAttackTrue", &MineScript::LetAttackTrue);
    t.Op("LetAttackFalse", &MineScript::LetAttackFalse);
}

ES_REGISTER(MineScript)

}  // namespace es::game
