#include "abilities/StaffScript.h"

#include "abilities/CasterMana.h"
#include "combat/CombatLog.h"
#include "combat/ManaScript.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

namespace {
const platform::AnimatorParam kCastParam("CastFireball");
}  // namespace

void StaffScript::FireBallSpawn() {
    ReadHeroineMana(*this, stats1, mana);
    if (!(mana >= manaToWaste) || cast) return;
    if (platform::Button* button = ToDisableWhileCast.get()) button->interactable = false;
    cast = true;
    Invoke("LetAttackTrue", kArmDelay);
}

void StaffScript::LetAttackTrue() {
    LetAttack = true;
}

void StaffScript::LetAttackFalse() {
    LetAttack = false;
}

void StaffScript::Update() {
    ReadHeroineMana(*this, stats1, mana);
    // The cooldown runs only while she has the mana for the spell.
    if (ManaScript* heroine = stats1.get(); heroine && mana >= manaToWaste) {
        if (timeBtwShots > 0.0f) {
            timeBtwShots -= deltaTime();
        } else if (LetAttack) {
            heroine->ChangeMana(-manaToWaste);
            const platform::GameObject* point = shotPoint.get();
            const platform::Vec3 at = point ? point->transform().position() : transform().position();
            if (platform::GameObject* spell = Instantiate(projectile, at, transform().rotation()))
                engine().Get<CombatLog>().Cast(CombatLog::OfSpellTag(spell->tag()));
            cast = false;
            LetAttack = false;
            timeBtwShots = startTimeBtwShots;
            if (platform::Button* button = ToDisableWhileCast.get()) button->interactable = true;
        }
    }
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
