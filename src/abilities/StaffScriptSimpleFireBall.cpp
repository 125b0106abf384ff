/*
 * Turns each press into a timed chain: the delay opens that spell's flag, the opening schedules
 * its closing, and Update tries both flags through Release. The two spells share `cast`, the
 * cooldown and one mana copy, so a release of one also affects the other.
 */
#include "abilities/StaffScriptSimpleFireBall.h"

#include "abilities/CasterMana.h"
#include "combat/CombatLog.h"
#include "combat/ManaScript.h"
#include "platform/presentation/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace es::game {

namespace {
const platform::AnimatorParam kCastParam("CastFireball");
}  // namespace

// Mana and cooldown are not asked here; Release checks them once the window is open.
void StaffScriptSimpleFireBall::FireRainSpawn() {
    cast = true;
    Invoke("LetRainAttackTrue", kWindowDelay);
}

void StaffScriptSimpleFireBall::FireRainBall() {
    cast = true;
    Invoke("LetBallAttackTrue", kWindowDelay);
}

// The closing is timed from the opening, so the window spans 0.8 to 0.9 s after the press.
void StaffScriptSimpleFireBall::LetRainAttackTrue() {
    LetAttackRain = true;
    Invoke("LetRainAttackFalse", kWindowLength);
}

void StaffScriptSimpleFireBall::LetRainAttackFalse() {
    LetAttackRain = false;
}

void StaffScriptSimpleFireBall::LetBallAttackTrue() {
    LetAttackBall = true;
    Invoke("LetBallAttackFalse", kWindowLength);
}

void StaffScriptSimpleFireBall::LetBallAttackFalse() {
    LetAttackBall = false;
}

void StaffScriptSimpleFireBall::Update() {
    // One reading for both spells: a rain paid this frame leaves the fireball step
    // seeing the mana from before it.
    ReadHeroineMana(*this, stats1, mana, manaMemo);
    // Rain goes first: with both windows open and a cooldown above zero to set, its release makes
    // the fireball's call count down instead of firing.
    Release(manaToWasteForRain, LetAttackRain, projectileRain, shotPointRain);
    Release(manaToWasteForFireBall, LetAttackBall, projectileBall, shotPointBall);
    if (platform::Animator* a = anim.get()) a->SetBool(kCastParam, cast);
}

// The cooldown moves only in calls whose cost is covered. At the default costs and 0.125 s a
// frame, a 1 s cooldown takes 4 frames with 10 mana, as both calls subtract, takes 8 frames with 5
// mana, and stands still below 3.
void StaffScriptSimpleFireBall::Release(float cost, bool window, const platform::TemplateRef& spell,
                                        const platform::Ref<platform::GameObject>& point) {
    ManaScript* heroine = stats1.get();
    if (!heroine || !(mana >= cost)) return;
    if (timeBtwShots > 0.0f) {
        timeBtwShots -= deltaTime();
        return;
    }
    // Tested after the countdown, so the cooldown also runs while the window is shut.
    if (!window) return;
    heroine->ChangeMana(-cost);
    const platform::GameObject* at = point.get();
    if (platform::GameObject* created = Instantiate(
            spell, at ? at->transform().position() : transform().position(), transform().rotation()))
        engine().Get<CombatLog>().Cast(CombatLog::OfSpellTag(created->tag()));
    // Clears the flag for both spells; Update passes it to the animator after both calls, in this
    // same frame.
    cast = false;
    timeBtwShots = startTimeBtwShots;
}

void StaffScriptSimpleFireBall::Describe(platform::TypeBuilder& t) {
    t.Field("anim", &StaffScriptSimpleFireBall::anim);
    t.Field("cast", &StaffScriptSimpleFireBall::cast);
    t.Field("projectileBall", &StaffScriptSimpleFireBall::projectileBall);
    t.Field("projectileRain", &StaffScriptSimpleFireBall::projectileRain);
    t.Field("shotPointRain", &StaffScriptSimpleFireBall::shotPointRain);
    t.Field("shotPointBall", &StaffScriptSimpleFireBall::shotPointBall);
    t.Field("timeBtwShots", &StaffScriptSimpleFireBall::timeBtwShots);
    t.Field("startTimeBtwShots", &StaffScriptSimpleFireBall::startTimeBtwShots);
    t.Field("LetAttackRain", &StaffScriptSimpleFireBall::LetAttackRain);
    t.Field("LetAttackBall", &StaffScriptSimpleFireBall::LetAttackBall);
    t.Field("manaToWasteForFireBall", &StaffScriptSimpleFireBall::manaToWasteForFireBall);
    t.Field("manaToWasteForRain", &StaffScriptSimpleFireBall::manaToWasteForRain);
    t.Field("mana", &StaffScriptSimpleFireBall::mana);
    t.Field("stats1", &StaffScriptSimpleFireBall::stats1);
    t.Op("FireRainSpawn", &StaffScriptSimpleFireBall::FireRainSpawn);
    t.Op("FireRainBall", &StaffScriptSimpleFireBall::FireRainBall);
    // These four names have to stay the same as the strings given to Invoke above.
    t.Op("LetRainAttackTrue", &StaffScriptSimpleFireBall::LetRainAttackTrue);
    t.Op("LetRainAttackFalse", &StaffScriptSimpleFireBall::LetRainAttackFalse);
    t.Op("LetBallAttackTrue", &StaffScriptSimpleFireBall::LetBallAttackTrue);
    t.Op("LetBallAttackFalse", &StaffScriptSimpleFireBall::LetBallAttackFalse);
}

ES_REGISTER(StaffScriptSimpleFireBall)

}  // namespace es::game
