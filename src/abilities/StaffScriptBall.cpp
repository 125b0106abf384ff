/*
 * Carries one shot from the press through three stages: `cast` runs the timer, its end raises
 * `SkillSpawn`, and the release schedules AllowCast to unlock the button. FireBallSpawn checks the
 * mana but not `cast`, so the locked button is what keeps presses out of a running cast and its
 * cooldown.
 */
#include "abilities/StaffScriptBall.h"

#include "abilities/CasterMana.h"
#include "combat/CombatLog.h"
#include "combat/ManaScript.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {
const platform::AnimatorParam kCastParam("CastFireballSimple");
}  // namespace

// The swap is made once and overwrites `projectile`, so a perk gained later takes effect only when
// a component starts afresh.
void StaffScriptBall::Start() {
    PiercingFireball = keys::PiercingFireball.Get(store(), PiercingFireball);
    if (PerkOwned(PiercingFireball)) projectile = piercingProjectile;
}

void StaffScriptBall::FireBallSpawn() {
    // Read again at the press, since the copy from the last Update may be out of date.
    ReadHeroineMana(*this, stats1, mana, manaMemo);
    ManaScript* heroine = stats1.get();
    // Mana equal to the cost is enough: 3 passes at a cost of 3.
    if (!heroine || !(mana >= manaToWaste)) return;
    cast = true;
    // Locked at once, not at the next frame step: a second press in the same frame
    // would pay again for the one fireball.
    SetButtonUsable(false);
    if (platform::Animator* a = anim.get()) a->SetTrigger(kCastParam);
    heroine->ChangeMana(-manaToWaste);
}

void StaffScriptBall::Update() {
    ReadHeroineMana(*this, stats1, mana, manaMemo);
    if (cast) {
        SetButtonUsable(false);
        castTimer += deltaTime();
        // At 0.125 s a frame the default 0.2 s cast ends on the second frame, at 0.25; the extra
        // 0.05 is dropped.
        if (castTimer >= castDuration) {
            castTimer = 0.0f;
            SkillSpawn = true;
            cast = false;
        }
    }
    if (SkillSpawn) {
        const platform::GameObject* point = shotPoint.get();
        const platform::Vec3 at = point ? point->transform().position() : transform().position();
        if (platform::GameObject* ball = Instantiate(projectile, at, platform::Rotation::Identity()))
            engine().Get<CombatLog>().Cast(CombatLog::OfSpellTag(ball->tag()));
        SkillSpawn = false;
        // Scheduled even when no ball was created, or the button would stay locked. With the
        // defaults it unlocks about 0.7 s after the press: 0.2 of cast and 0.5 here.
        Invoke("AllowCast", cdDuration);
    }
}

void StaffScriptBall::AllowCast() {
    SetButtonUsable(true);
}

void StaffScriptBall::SetButtonUsable(bool usable) const {
    if (platform::Button* button = ToDisableWhileCast.get()) button->interactable = usable;
}

void StaffScriptBall::Describe(platform::TypeBuilder& t) {
    t.Field("anim", &StaffScriptBall::anim);
    t.Field("projectile", &StaffScriptBall::projectile);
    t.Field("piercingProjectile", &StaffScriptBall::piercingProjectile);
    t.Field("shotPoint", &StaffScriptBall::shotPoint);
    t.Field("cdDuration", &StaffScriptBall::cdDuration);
    t.Field("castTimer", &StaffScriptBall::castTimer);
    t.Field("castDuration", &StaffScriptBall::castDuration);
    t.Field("SkillSpawn", &StaffScriptBall::SkillSpawn);
    t.Field("cast", &StaffScriptBall::cast);
    t.Field("manaToWaste", &StaffScriptBall::manaToWaste);
    t.Field("mana", &StaffScriptBall::mana);
    t.Field("stats1", &StaffScriptBall::stats1);
    t.Field("ToDisableWhileCast", &StaffScriptBall::ToDisableWhileCast);
    t.Field("PiercingFireball", &StaffScriptBall::PiercingFireball);
    t.Op("FireBallSpawn", &StaffScriptBall::FireBallSpawn);
    t.Op("AllowCast", &StaffScriptBall::AllowCast);
}

ES_REGISTER(StaffScriptBall)

}  // namespace es::game
