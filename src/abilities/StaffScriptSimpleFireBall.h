// Fire rain and fireball from one behaviour, sharing one cooldown. A press
// starts the cast animation at once; 0.8 s later that spell's release window
// opens for 0.1 s, and the spell goes off in it if the cooldown has run out and
// the mana covers it (paid then). A window that closes first is simply lost.
// Presses are never refused, and the spell buttons are not touched.
#pragma once

#include "abilities/CasterMana.h"
#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Animator;
}

namespace es::game {

class ManaScript;

class StaffScriptSimpleFireBall : public platform::Behaviour {
    ES_COMPONENT(StaffScriptSimpleFireBall)

    /// The heroine's animator: "CastFireball" follows `cast`.
    platform::Ref<platform::Animator> anim;
    /// A cast is under way.
    bool cast = false;
    platform::TemplateRef projectileBall;
    platform::TemplateRef projectileRain;
    platform::Ref<platform::GameObject> shotPointRain;
    platform::Ref<platform::GameObject> shotPointBall;
    /// Cooldown still to run, shared by both spells.
    float timeBtwShots = 0.0f;
    /// Cooldown set after each release of either spell.
    float startTimeBtwShots = 0.0f;
    /// The release window of each spell is open.
    bool LetAttackRain = false;
    bool LetAttackBall = false;
    float manaToWasteForFireBall = 3.0f;
    float manaToWasteForRain = 10.0f;
    /// The heroine's mana, copied once at the start of every frame step.
    float mana = 0.0f;
    platform::Ref<ManaScript> stats1;
    /// Where `stats1` was found (not a field): spares the component search each frame.
    ManaMemo manaMemo;

    /// Seconds from a press until its window opens, and how long it stays open.
    static constexpr float kWindowDelay = 0.8f;
    static constexpr float kWindowLength = 0.1f;

    void Update() override;

    /// The rain button.
    void FireRainSpawn();
    /// The fireball button.
    void FireRainBall();
    void LetRainAttackTrue();
    void LetRainAttackFalse();
    void LetBallAttackTrue();
    void LetBallAttackFalse();

    static void Describe(platform::TypeBuilder& t);

  private:
    /// One spell's share of the frame step; both count the same cooldown down.
    void Release(float cost, bool window, const platform::TemplateRef& spell,
                 const platform::Ref<platform::GameObject>& point);
};

}  // namespace es::game
