// An enemy's health and mana, and the one place where a hit on an enemy is
// resolved: evade, block, defence, absorption by mana, floating numbers and hit
// feedback. It also grows the enemy with the growth factor when it is created,
// regenerates, enrages it at low health and runs the death sequence (drops,
// experience, corpse, fade and removal).
#pragma once

#include <array>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Animator;
class AudioSource;
class Rigidbody2D;
class Slider;
class SpriteRenderer;
}  // namespace es::platform

namespace es::game {

class EnemyWalk;

class EnemyHealth : public platform::Behaviour {
    ES_COMPONENT(EnemyHealth)

    platform::TemplateRef FloatingDamage;
    platform::TemplateRef FloatingDamageCrit;
    platform::TemplateRef FloatingDamageBlock;
    platform::TemplateRef FloatingDamageCritBlock;
    /// Shown for health regeneration and for mana absorption.
    platform::TemplateRef FloatingRegen;
    platform::TemplateRef BetterRegenEffect;
    platform::TemplateRef BetterManaRegenEffect;
    platform::TemplateRef BlockRepulse;
    platform::TemplateRef HitEffect;
    platform::TemplateRef MagicAbsorbationHitEffect;
    /// Set by an absorption during the current hit; it replaces the plain hit effect.
    bool MagicAbsorbationParticlesOn = false;
    platform::Ref<platform::GameObject> healthBar1;
    platform::Ref<platform::GameObject> manaBar1;
    /// While negative the mana bar shows; it counts up to 0.
    float ManaHideTimer = 0.0f;
    platform::Ref<platform::Slider> healthFill;
    platform::Ref<platform::Slider> manaFill;

    // Twelve drops, each with its chance in percent, rolled one by one at death.
    platform::TemplateRef spawn1;
    float chance1 = 0.0f;
    platform::TemplateRef spawn2;
    float chance2 = 0.0f;
    platform::TemplateRef spawn3;
    float chance3 = 0.0f;
    platform::TemplateRef spawn4;
    float chance4 = 0.0f;
    platform::TemplateRef spawn5;
    float chance5 = 0.0f;
    platform::TemplateRef spawn6;
    float chance6 = 0.0f;
    platform::TemplateRef spawn7;
    float chance7 = 0.0f;
    platform::TemplateRef spawn8;
    float chance8 = 0.0f;
    platform::TemplateRef spawn9;
    float chance9 = 0.0f;
    platform::TemplateRef spawn10;
    float chance10 = 0.0f;
    platform::TemplateRef spawn11;
    float chance11 = 0.0f;
    platform::TemplateRef spawn12;
    float chance12 = 0.0f;

    /// The signed amount of the last hit, as the damage texts show it.
    float dmgshow = 0.0f;
    bool FacingRight = false;
    /// Set when the death sequence starts.
    bool Dying = false;
    platform::Ref<platform::Animator> anim;
    /// The death sequence has run: the frame step does nothing more.
    bool dead = false;
    platform::Ref<platform::Rigidbody2D> rb;
    // Children removed at death (the ranged ones and the elite mark may be absent).
    platform::Ref<platform::GameObject> Attack;
    platform::Ref<platform::GameObject> AttackWhenControlled;
    platform::Ref<platform::GameObject> AliveIndicator;
    platform::Ref<platform::GameObject> JumpTriggerObstacle;
    platform::Ref<platform::GameObject> JumpTriggerPlayer;
    platform::Ref<platform::GameObject> RangedAttack;
    platform::Ref<platform::GameObject> RangedAttackWhenControlled;
    platform::Ref<platform::GameObject> DarkKnightMark;
    /// Experience the heroine gets for this enemy.
    float exp = 5.0f;
    float MagicAbsorbationRegenChance = 0.0f;
    /// Part of the damage an absorption pays from mana instead of health.
    float MagicAbsorbationRegenPer = 0.0f;
    platform::TemplateRef MagicAbsorbationEffect;
    float EvadeChance = 0.0f;
    platform::Ref<platform::SpriteRenderer> sprite;
    /// The sprite's colour when created, restored after the evade flash.
    float R = 1.0f, G = 1.0f, B = 1.0f, A = 1.0f;
    platform::TemplateRef FloatingEvade;
    /// Seconds since the last health regeneration; runs only while hurt.
    float timer = 0.0f;
    /// Seconds since the last mana regeneration; runs only while mana is below maximum.
    float timerMana = 0.0f;
    float regenEvery = 5.0f;
    float regenRate = 15.0f;
    float currenthealth = 100.0f;
    float maxhealth = 100.0f;
    /// A quarter of the grown maximum: below it the enemy regenerates fast and enrages.
    float betterRegenThreshold = 0.0f;
    float regenManaEvery = 5.0f;
    float regenManaRate = 15.0f;
    float currentMana = 0.0f;
    float maxMana = 0.0f;
    /// Seconds since mana last stood against a hit; runs only while mana is below maximum.
    float timerBetterManaRegen = 0.0f;
    /// Vertical offset of the bars, for the bars' own layout.
    float heathBarYoffset = 2.0f;
    float BlockChancePer = 0.0f;
    float BlockStrengthPer = 0.0f;
    float DefPer = 0.0f;
    platform::Ref<platform::AudioSource> Block;
    platform::Ref<platform::AudioSource> Crit;
    platform::Ref<platform::AudioSource> DeathSound;
    platform::Ref<platform::AudioSource> GetHitSound1;
    platform::Ref<platform::AudioSource> GetHitSound2;
    platform::Ref<platform::AudioSource> GetHitSound3;
    /// A camera shake controller; no enemy template sets one, so enemy hits do not shake.
    platform::Ref<platform::Animator> CameraAnim;
    bool LowHealthRegen = false;
    bool BetterManaRegen = false;
    /// Raises the block-chance cap from 80 to 100.
    bool AbsoluteBlock = false;
    /// Enrages once below the threshold; cleared when it does.
    bool Rage = false;
    /// A bat: bat sounds and a quick removal at death.
    bool BatSound = false;
    /// A boss: boss sounds and a boss's enraging.
    bool BossSound = false;

    void Start() override;
    void Update() override;

    // ---- hit entry points: negative amounts are damage, the caller's multipliers applied ----
    void ChangeHealth(float amount);
    void ChangeHealthCrit(float amount);

    // ---- delayed calls ----
    void EvadeEffectIsOver();
    void FadeOut();
    void Destroy();

    static void Describe(platform::TypeBuilder& t);

  private:
    enum class HitKind { Normal, Critical };
    void ResolveHit(float amount, HitKind kind);
    void AbsorbWithMana(float damage);
    void HitTail();
    void PlayHitSound();
    void RegenerateHealth(float amount);
    void RegenerateMana(float amount);
    void ShowText(const platform::TemplateRef& templ, const std::string& text) const;
    platform::GameObject* CreateHere(const platform::TemplateRef& templ, bool asChild) const;
    void FindSounds();
    void ScaleByGrowth(float k);
    void Enrage();
    void RunDeath();

    // ---- where this behaviour reaches others that may not be there ----
    /// MobStatUpgrader.Coefficient on "Canvas"; false when there is none to read.
    bool ReadGrowthCoefficient(float& k) const;
    /// EnemyWalk.facingRight on this enemy.
    void CopyFacingFromWalk();
    /// Levels.currentExp on "Character".
    void GiveExperienceToHeroine() const;
    /// UpdateSpeed of EnemyWalk, the melee attack schedulers and, for a boss, the cast and zone.
    void SpeedUpMovementAndAttacks() const;
    /// Removes the enemy's behaviour of type T (walk, attack scheduler, ground checker) at frame end.
    template <class T>
    void Remove() const;

    std::array<platform::TemplateRef*, 12> Spawns();
    std::array<float*, 12> Chances();

    platform::ComponentMemo<EnemyWalk> walk_;
};

}  // namespace es::game
