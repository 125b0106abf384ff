// The heroine's health, on "Character": the one place where a hit on her is
// resolved (immunity, evasion, defence, block, the defence potion, absorption into
// mana), her regeneration, her bar and floating numbers, and the death sequence:
// a first death offers the revive, a death after the revive ends the run.
//
// Execution order: Damage runs at kExecutionOrder. The revive behaviour
// (RewardedVideoRevive) refills her health and mana in its own frame step and
// declares a lower order, so that the frame in which Damage first sees the revive
// flag already finds her health restored; otherwise the final-death check would see
// her still at 0 and end the run in that same frame.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Animator;
class AudioSource;
class Slider;
class SpriteRenderer;
}  // namespace es::platform

namespace es::game {

class Inventory;
class RewardedVideoRevive;

class Damage : public platform::Behaviour {
    ES_COMPONENT(Damage)

    /// Per-frame order; a behaviour that must act before Damage in a frame uses a lower one.
    static constexpr int kExecutionOrder = 100;

    platform::TemplateRef FloatingDamage;
    platform::TemplateRef FloatingDamageCrit;
    platform::TemplateRef FloatingDamageBlock;
    platform::TemplateRef FloatingDamageCritBlock;
    platform::TemplateRef FloatingImmune;
    platform::TemplateRef FloatingEvade;
    /// Gains: regeneration, potion, absorption and healing.
    platform::TemplateRef FloatingRegen;
    platform::TemplateRef BetterRegenEffect;
    platform::TemplateRef BlockRepulse;
    platform::TemplateRef MagicAbsorbationEffect;
    platform::TemplateRef HitEffect;
    platform::TemplateRef MagicAbsorbationHitEffect;

    /// Signed amount of the last hit, as its floating text shows it.
    float dmgshow = 0.0f;
    /// Set by an absorption during the current hit; the hit effect is left out then.
    bool MagicAbsorbationParticlesOn = false;
    platform::Ref<platform::Slider> healthFill;
    /// Seconds since the last regeneration tick (runs only below the maximum).
    float timer = 0.0f;
    /// Seconds since the last potion tick (runs only while the health potion works).
    float potionTimer = 0.0f;
    float maxhealth = 0.0f;
    float currenthealth = 0.0f;
    /// Below this (a quarter of the maximum) "ThirstForLife" regenerates fast.
    float betterRegenThreshold = 0.0f;
    float regenRate = 5.0f;
    float potionRegenRate = 25.0f;
    float BaseHealth = 0.0f;
    float BoughtHealth = 0.0f;
    float HealthPer = 0.0f;
    float HealthRegenPer = 0.0f;
    /// Perk flag; owned at 1 or more.
    int MagicAbsorbationFeature = 0;
    /// Part of a hit's damage that the perk pays from mana instead of health.
    float MagicAbsorbationRegenPer = 95.0f;
    /// While set every hit is ignored (the dive attack sets and clears it).
    bool Immune = false;
    float DefensePer = 0.0f;
    float BlockChancePer = 0.0f;
    float BlockStrengthPer = 0.0f;
    /// Capped at kEvadeCap when read.
    float EvadeChance = 0.0f;
    platform::Ref<platform::SpriteRenderer> sprite;
    // The sprite's colour when created, restored after the evade flash.
    float R = 1.0f;
    float G = 1.0f;
    float B = 1.0f;
    float A = 1.0f;
    /// Perk flag; owned only at exactly 1.
    int ThirstForLife = 0;
    /// Her mana as last taken for an absorption check.
    float currentMana = 0.0f;

    // Authored scene objects switched by death and revive.
    platform::Ref<platform::GameObject> InvisPlat;
    platform::Ref<platform::GameObject> KillAll;
    platform::Ref<platform::GameObject> Hole1;
    platform::Ref<platform::GameObject> Hole2;
    platform::Ref<platform::GameObject> GameOver;
    platform::Ref<platform::GameObject> pause;
    platform::Ref<platform::GameObject> distance;
    platform::Ref<platform::GameObject> MainBar;
    platform::Ref<platform::GameObject> Inventory;
    platform::Ref<platform::GameObject> RevivePanel;
    /// Her animation controller: triggers "Death" and "Revive".
    platform::Ref<platform::Animator> anim;

    /// The health potion works (copied every frame).
    bool PRegenActivator = false;
    /// The defence potion works (copied every frame).
    bool DefPotionUsed = false;
    platform::Ref<platform::AudioSource> Block;
    platform::Ref<platform::AudioSource> Crit;
    /// "Main Camera"'s controller: trigger "shake" on every hit that lands.
    platform::Ref<platform::Animator> CameraAnim;
    /// The revive has been earned (copied every frame).
    bool revive = false;
    /// The one revive of this run has been used.
    bool revived = false;
    /// The current death has been handled.
    bool killed = false;

    // Authored with the heroine but not used by her health.
    platform::Ref<platform::GameObject> healthBar;
    platform::Ref<platform::GameObject> healthBar1;
    bool testMode = true;
    float heathBarYoffset = 2.0f;

    static constexpr float kEvadeCap = 80.0f;

    void Start() override;
    void Update() override;

    /// A normal hit: a signed health delta, damage negative.
    void ChangeHealth(float amount);
    /// A critical hit, already multiplied by the attacker; differs only in the feedback.
    void ChangeHealthCrit(float amount);
    /// Level-up refresh: new base and bought values, new maximum and rates, full health.
    void UpdateHealth();
    void Heal(float heal);

    // Delayed calls.
    void EvadeEffectIsOver();
    void RevivePanelOn();
    void Dying();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Hit(float amount, bool critical);
    void AbsorbIntoMana(float damage);
    void ComputeMaximum();
    void RegenerationTick();
    void PotionTick();
    void DeathVisuals();
    void ReviveVisuals();
    void SetBar(float ratio);
    void ShowText(const platform::TemplateRef& templ, const std::string& text);
    void ShowHere(const platform::TemplateRef& templ);
    void ShowAsChild(const platform::TemplateRef& templ);
    void RefreshPotionFlags();
    void RefreshReviveFlag();
    void SetGrowthBlock(bool block);

    // Read every frame: the potions in use and the revive offer.
    platform::ComponentMemo<game::Inventory> inventoryMemo_;
    platform::ComponentMemo<RewardedVideoRevive> offerMemo_;
};

}  // namespace es::game
