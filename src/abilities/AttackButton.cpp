/*
 * Carries out the heroine's air attack from a button press. Update keeps a copy of her mana and
 * re-arms the attack whenever she is on the ground; a press that passes both checks pays the mana,
 * starts sound and animation, and hands over to Up. Up sets her body's mass and gravity, locks the
 * ordinary attack button and schedules the two delayed calls that end the stun and the cooldown.
 */
#include "abilities/AttackButton.h"

#include "abilities/CasterMana.h"
#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/ManaScript.h"
#include "platform/physics/PlatformerController.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {
void Activate(const platform::Ref<platform::GameObject>& object) {
    if (platform::GameObject* go = object.get()) go->SetActive(true);
}
void EnableButton(const platform::Ref<platform::Button>& button, bool on) {
    if (platform::Button* b = button.get()) b->SetEnabled(on);
}
}  // namespace

void AttackButton::Start() {
    AirAttackCast = FindComponent<platform::AudioSource>("AirAttackCast");
    anim = FindComponent<platform::Animator>("Character");
    // The field's current value is passed as the default for the stored perk flag.
    AirAttackImmunity = keys::AirAttackImmunity.Get(store(), AirAttackImmunity);
}

void AttackButton::Update() {
    // One look for her serves both: reading her mana changes nothing in the scene.
    platform::GameObject* heroine = FindHeroine(*this);
    ReadHeroineMana(heroine, stats1, mana, manaMemo);
    platform::PlatformerController* controller = heroine ? heroine->GetComponent(controllerMemo_) : nullptr;
    // The reference is reassigned only when the controller found differs from the one held,
    // including when she is gone and it becomes null.
    if (controller_.get() != controller) controller_ = controller;
    // With no controller, Grounded keeps its last value.
    if (controller) Grounded = controller->grounded;
    // AllowUse is only ever raised here, so after an attack in the air the next one has to wait
    // until she has landed.
    if (Grounded) AllowUse = true;
}

void AttackButton::AttackFromAirActivator1() {
    if (mana < manaToWaste || !AllowUse) return;
    ReadHeroineMana(*this, stats1, mana, manaMemo);
    // Without her mana script the press ends here, before anything is charged or switched.
    ManaScript* heroine = stats1.get();
    if (!heroine) return;
    heroine->ChangeMana(-manaToWaste);
    if (platform::GameObject* side = SideActivator.get()) side->SetActive(false);
    Up();
    platform::Play(AirAttackCast);
    if (platform::Animator* a = anim.get()) a->SetTrigger("AttackingFromAir");
    AllowUse = false;
    // Without the perk, Immune is left as it was, not set to false.
    if (PerkOwned(AirAttackImmunity))
        if (Damage* health = FindComponent<Damage>("Character")) health->Immune = true;
    engine().Get<CombatLog>().Cast(DamageKind::Air);
}

// Both delays start together here, so stun and cooldown run side by side and do not follow one
// another. A missing body skips just the mass and gravity.
void AttackButton::Up() {
    if (platform::Rigidbody2D* body = rb.get()) {
        body->mass = mass;
        body->gravityScale = gravity;
    }
    Activate(AttackFromAirActivator);
    Activate(Right);
    Activate(Left);
    Activate(Jump);
    EnableButton(Attack, false);
    Invoke("UnStun", kStunTime);
    Invoke("CoolDownEnd", kCoolDownTime);
}

// Switches the movement controls on once more, so one that was turned off during the stun comes
// back with the attack button.
void AttackButton::UnStun() {
    Activate(Right);
    Activate(Left);
    Activate(Jump);
    EnableButton(Attack, true);
}

void AttackButton::CoolDownEnd() {
    EnableButton(CoolDown, true);
}

void AttackButton::Describe(platform::TypeBuilder& t) {
    t.Field("AttackActivator", &AttackButton::AttackActivator);
    t.Field("AttackFromAirActivator", &AttackButton::AttackFromAirActivator);
    t.Field("CoolDown", &AttackButton::CoolDown);
    t.Field("Right", &AttackButton::Right);
    t.Field("Left", &AttackButton::Left);
    t.Field("Jump", &AttackButton::Jump);
    t.Field("Attack", &AttackButton::Attack);
    t.Field("SideActivator", &AttackButton::SideActivator);
    t.Field("mass", &AttackButton::mass);
    t.Field("gravity", &AttackButton::gravity);
    t.Field("rb", &AttackButton::rb);
    t.Field("manaToWaste", &AttackButton::manaToWaste);
    t.Field("mana", &AttackButton::mana);
    t.Field("stats1", &AttackButton::stats1);
    t.Field("AirAttackCast", &AttackButton::AirAttackCast);
    t.Field("Grounded", &AttackButton::Grounded);
    t.Field("AllowUse", &AttackButton::AllowUse);
    t.Field("anim", &AttackButton::anim);
    t.Field("AirAttackImmunity", &AttackButton::AirAttackImmunity);
    // These three names match the handlers; UnStun and CoolDownEnd are also the strings Up passes
    // to Invoke, so rename them together.
    t.Op("AttackFromAirActivator1", &AttackButton::AttackFromAirActivator1);
    t.Op("UnStun", &AttackButton::UnStun);
    t.Op("CoolDownEnd", &AttackButton::CoolDownEnd);
}

ES_REGISTER(AttackButton)

}  // namespace es::game
