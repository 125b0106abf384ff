/*
 * Turns each hit on an enemy into a change of health, mana and feedback, and steps the enemy's
 * regeneration, bars, enraging and death every frame. Start must run first: it looks up the sounds
 * and components, saves the sprite's colour and scales the stats. Both hit calls then go through
 * ResolveHit, which only changes the numbers and ends in HitTail, where health is clamped. Death
 * is not run by the hit itself: the next Update finds health at exactly 0 and calls RunDeath once.
 * From then on the dead flag stops Update, and delayed calls by name fade and remove the corpse.
 */
#include "combat/EnemyHealth.h"

#include "enemies/BossAttackCastTrigger.h"
#include "enemies/EnemyAttackWithAnim.h"
#include "enemies/EnemyWalk.h"
#include "enemies/MobGroundChecker.h"
#include "enemies/MobStatUpgrader.h"
#include "enemies/TakeDamageZone.h"
#include "flow/FadeOut.h"
#include "platform/core/Format.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/ui/Ui.h"
#include "progress/Levels.h"

namespace es::game {

using platform::AudioSource;
using platform::GameObject;
using platform::Play;
using platform::SetFill;
using platform::Show;
using platform::TemplateRef;

// ---- creation ------------------------------------------------------------------------------

void EnemyHealth::Start() {
    // The growth step comes last and works on the authored values. Without a MobStatUpgrader it is
    // skipped: the stats stay as authored, no cap is applied and betterRegenThreshold keeps its
    // default of 0.
    FindSounds();
    CopyFacingFromWalk();
    anim = GetComponent<platform::Animator>();
    rb = GetComponent<platform::Rigidbody2D>();
    sprite = GetComponent<platform::SpriteRenderer>();
    // The colour is saved before any evade can halve the alpha, since the evade flash is both
    // computed and undone from these four values.
    if (platform::SpriteRenderer* s = sprite.get()) {
        R = s->color.r;
        G = s->color.g;
        B = s->color.b;
        A = s->color.a;
    }
    float k = 1.0f;
    if (ReadGrowthCoefficient(k)) ScaleByGrowth(k);
}

// BatSound is tested first, so it wins if BossSound is set too. Bats and bosses have one hit
// sound, put in all three slots so that PlayHitSound can roll without knowing the kind of enemy.
void EnemyHealth::FindSounds() {
    Block = FindComponent<AudioSource>("BlockSound");
    Crit = FindComponent<AudioSource>("CritSound");
    if (BatSound) {
        DeathSound = FindComponent<AudioSource>("BatDeath");
        GetHitSound1 = GetHitSound2 = GetHitSound3 = FindComponent<AudioSource>("BatGetHit");
    } else if (BossSound) {
        DeathSound = FindComponent<AudioSource>("BossDeath");
        GetHitSound1 = GetHitSound2 = GetHitSound3 = FindComponent<AudioSource>("BossGetHit");
    } else {
        DeathSound = FindComponent<AudioSource>("KnightDeath");
        GetHitSound1 = FindComponent<AudioSource>("KnightGetHit1");
        GetHitSound2 = FindComponent<AudioSource>("KnightGetHit2");
        GetHitSound3 = FindComponent<AudioSource>("KnightGetHit3");
    }
}

// Grows the stats by the factor k, once per enemy, since a second call would multiply again. The
// intervals regenEvery and regenManaEvery stay as authored, so regeneration gets stronger with k,
// not more frequent. Health and its maximum grow alike, so an enemy authored at full health still
// starts full.
void EnemyHealth::ScaleByGrowth(float k) {
    // Every product uses the authored value, read before anything changes.
    const float authoredMaxHealth = maxhealth;
    currenthealth *= k;
    maxhealth *= k;
    maxMana *= k;
    regenRate *= k;
    currentMana *= k;
    regenManaRate *= k;
    exp *= k;
    // With an authored maximum of 100 and k = 4, maxhealth becomes 400 and the threshold 100, a
    // quarter of it.
    betterRegenThreshold = 0.25f * k * authoredMaxHealth;

    // The first drop grows from nothing: its chance loses the authored base term.
    std::array<float*, 12> chances = Chances();
    *chances[0] = k * *chances[0] / 10.0f;
    // For an authored chance of 20 and k = 5, the first drop ends at 5 * 20 / 10 = 10 percent,
    // while each other drop ends at 20 + 10 = 30. The results are not capped here.
    for (size_t i = 1; i < chances.size(); ++i) *chances[i] = *chances[i] + k * *chances[i] / 10.0f;

    MagicAbsorbationRegenChance *= k;
    MagicAbsorbationRegenPer *= k;
    EvadeChance *= k;
    DefPer *= k;
    BlockChancePer *= k;
    BlockStrengthPer *= k;

    // The caps need the grown values, so they follow the products. They keep a hit from being
    // cancelled out: with defence and block strength both at 80, a hit of -100 still takes 100 *
    // 0.2 * 0.2 = 4 health.
    auto cap = [](float& value, float limit) {
        if (value >= limit) value = limit;
    };
    cap(MagicAbsorbationRegenChance, 100.0f);
    cap(MagicAbsorbationRegenPer, 95.0f);
    cap(EvadeChance, 50.0f);
    cap(DefPer, 80.0f);
    cap(BlockChancePer, AbsoluteBlock ? 100.0f : 80.0f);
    cap(BlockStrengthPer, 80.0f);

    // The two regeneration perks belong to enemies of a grown-up battle only.
    if (k < 50.0f) {
        // A factor of exactly 50 keeps both perks. Rage and AbsoluteBlock stay as authored at any
        // growth.
        LowHealthRegen = false;
        BetterManaRegen = false;
    }
}

// ---- hits ----------------------------------------------------------------------------------

void EnemyHealth::ChangeHealth(float amount) {
    ResolveHit(amount, HitKind::Normal);
}

void EnemyHealth::ChangeHealthCrit(float amount) {
    ResolveHit(amount, HitKind::Critical);
}

// Both kinds of hit share the same rolls and arithmetic; kind only chooses the text and the
// critical sound. Evading is rolled first and ends the hit, so block, defence and absorption count
// only for hits that land.
void EnemyHealth::ResolveHit(float amount, HitKind kind) {
    platform::Random& rnd = random();
    if (rnd.Chance(EvadeChance)) {
        CreateHere(FloatingEvade, false);
        // The half alpha is taken from the saved A, not from the sprite's present colour, so a
        // second evade during the flash does not fade it to a quarter.
        if (platform::SpriteRenderer* s = sprite.get()) s->color = {R, G, B, A * 0.5f};
        Invoke("EvadeEffectIsOver", 0.3f);
        // An evaded hit leaves health as it was but still gets the common hit effect, shake and
        // sound.
        HitTail();
        return;
    }
    const bool blocked = rnd.Chance(BlockChancePer);

    // Defence first, then the block takes its share of what is left.
    float a = amount * (100.0f - DefPer) / 100.0f;
    // The two shares multiply, they do not add up: -100 with 20 defence becomes -80, and a block
    // strength of 50 makes it -40, not -30.
    if (blocked) a = a * (100.0f - BlockStrengthPer) / 100.0f;

    // Stored before the absorption, so the damage text shows the whole hit, and what mana gave
    // back appears as a separate regeneration text.
    dmgshow = a;
    // Health may drop below 0 here and must not be clamped yet. With 30 health, a hit of -40 gives
    // -10; an absorption of 50 percent then returns 20 and the enemy survives with 10.
    currenthealth = currenthealth + a;
    AbsorbWithMana(-a);

    const std::string damageText = platform::FormatFixed(dmgshow, 0);
    if (kind == HitKind::Normal) {
        if (blocked) {
            ShowText(FloatingDamageBlock, damageText);
            Play(Block);
            CreateHere(BlockRepulse, true);
        } else {
            ShowText(FloatingDamage, damageText);
        }
    } else {
        if (blocked) {
            ShowText(FloatingDamageCritBlock, damageText + "!");
            Play(Block);
            Play(Crit);
            CreateHere(BlockRepulse, true);
        } else {
            ShowText(FloatingDamageCrit, damageText + "!");
            Play(Crit);
        }
    }
    HitTail();
}

// Called after the hit has been taken from health, with the damage as a positive number. It gives
// part of it back to health and charges mana the same amount.
void EnemyHealth::AbsorbWithMana(float damage) {
    // Only damage is absorbed; a heal would otherwise drain health into mana.
    if (damage < 0.0f) return;
    // Mana must exceed the whole damage, not just the absorbed part: 40 mana does nothing against
    // 40 damage. As the part is capped at 95 percent by the growth step, such an absorption leaves
    // some mana over.
    if (!(damage < currentMana)) return;
    // Restarts the ten-second wait for the better mana regeneration even when the roll below
    // fails. A hit too big for the mana returns earlier and leaves that wait running.
    timerBetterManaRegen = 0.0f;
    if (!random().Chance(MagicAbsorbationRegenChance)) return;

    const float x = MagicAbsorbationRegenPer / 100.0f * damage;
    currenthealth += x;
    currentMana -= x;
    SetFill(manaFill, currentMana / maxMana);
    SetFill(healthFill, currenthealth / maxhealth);
    // Update counts this up to 0, which keeps the mana bar up for ten seconds unless the health
    // checks there hide it.
    ManaHideTimer = -10.0f;
    ShowText(FloatingRegen, "+" + platform::FormatFixed(x, 0));
    CreateHere(MagicAbsorbationEffect, true);
    CreateHere(MagicAbsorbationHitEffect, false);
    // Must be set before ResolveHit reaches HitTail, which reads it to leave out HitEffect and
    // then clears it for the next hit.
    MagicAbsorbationParticlesOn = true;
}

// Common end of landed and evaded hits. The clamp gives exactly 0 for any overkill, which the
// equality test for death in Update relies on.
void EnemyHealth::HitTail() {
    currenthealth = platform::Clamp(currenthealth, 0.0f, maxhealth);
    SetFill(healthFill, currenthealth / maxhealth);
    if (HitEffect && !MagicAbsorbationParticlesOn) CreateHere(HitEffect, false);
    MagicAbsorbationParticlesOn = false;
    if (platform::Animator* cam = CameraAnim.get()) cam->SetTrigger("shake");
    PlayHitSound();
}

void EnemyHealth::PlayHitSound() {
    // One in three takes the first sound; of the rest, one in three the second.
    platform::Random& rnd = random();
    // The second roll happens only in the remaining 67 percent, so the shares are 33 percent for
    // the first sound, about 22 for the second and about 45 for the third.
    if (rnd.Chance(33.0f))
        Play(GetHitSound1);
    else if (rnd.Chance(33.0f))
        Play(GetHitSound2);
    else
        Play(GetHitSound3);
}

void EnemyHealth::EvadeEffectIsOver() {
    if (platform::SpriteRenderer* s = sprite.get()) s->color = {R, G, B, A};
}

// ---- feedback objects ----------------------------------------------------------------------

GameObject* EnemyHealth::CreateHere(const TemplateRef& templ, bool asChild) const {
    // An empty template creates nothing and returns null, which makes every effect, text and drop
    // optional.
    if (!templ) return nullptr;
    return Instantiate(templ, transform().position(), platform::Rotation::Identity(),
                       asChild ? &gameObject() : nullptr);
}

void EnemyHealth::ShowText(const TemplateRef& templ, const std::string& text) const {
    GameObject* go = CreateHere(templ, false);
    if (!go) return;
    if (auto* label = go->GetComponentInChildren<platform::WorldText>()) label->text = text;
}

// ---- the frame -----------------------------------------------------------------------------

void EnemyHealth::Update() {
    // Health stays at 0 after death, so without this return the drops and the experience would be
    // given out again every frame.
    if (dead) return;
    const float dt = deltaTime();

    CopyFacingFromWalk();

    if (currenthealth < maxhealth) timer += dt;
    if (currentMana < maxMana) {
        timerMana += dt;
        timerBetterManaRegen += dt;
    }

    // The order of these checks matters, as the last Show wins: the timer may turn the mana bar
    // on, and full or zero health then turns it off again.
    if (ManaHideTimer < 0.0f) {
        ManaHideTimer += dt;
        Show(manaBar1, true);
    } else {
        Show(manaBar1, false);
    }

    // The bars show only while the enemy is hurt and alive.
    if (currenthealth >= maxhealth) {
        Show(healthBar1, false);
        Show(manaBar1, false);
    }
    if (currenthealth < maxhealth) Show(healthBar1, true);
    if (currenthealth <= 0.0f) {
        Show(healthBar1, false);
        Show(manaBar1, false);
    }

    // Below the threshold the same regenRate comes every half second instead of every regenEvery
    // seconds. Setting the timer to 0 keeps the ordinary tick below from following in the same
    // frame, as long as regenEvery is above 0.
    if (LowHealthRegen && betterRegenThreshold > currenthealth && currenthealth > 0.0f && timer >= 0.5f) {
        RegenerateHealth(regenRate);
        timer = 0.0f;
        CreateHere(BetterRegenEffect, true);
    }
    if (timer >= regenEvery && currenthealth > 0.0f) {
        RegenerateHealth(regenRate);
        timer = 0.0f;
    }
    if (timerMana >= regenManaEvery) {
        RegenerateMana(regenManaRate);
        timerMana = 0.0f;
    }
    // After ten seconds without a hit that mana could cover, mana ticks every second.
    // timerBetterManaRegen is not reset here, so the fast ticks go on until AbsorbWithMana resets
    // it. Each tick also keeps the mana bar up for five more seconds.
    if (BetterManaRegen && timerBetterManaRegen >= 10.0f && timerMana >= 1.0f) {
        RegenerateMana(regenManaRate);
        timerMana = 0.0f;
        ManaHideTimer = -5.0f;
        CreateHere(BetterManaRegenEffect, true);
    }

    // A tick adds its full amount and may overshoot: 390 + 15 of 400 gives 405, which is cut to
    // 400 here.
    if (currenthealth > maxhealth) currenthealth = maxhealth;
    if (currentMana > maxMana) currentMana = maxMana;

    // A blow that kills from above the threshold passes here too, with health at 0, before death
    // runs in the same frame.
    if (Rage && currenthealth < betterRegenThreshold) Enrage();

    // Testing for exactly 0 works because HitTail clamps to it and both health ticks above need
    // more than 0, so a killed enemy cannot regenerate first.
    if (currenthealth == 0.0f) RunDeath();
}

void EnemyHealth::RegenerateHealth(float amount) {
    if (!(currenthealth < maxhealth)) return;
    currenthealth += amount;
    timer = 0.0f;
    SetFill(healthFill, currenthealth / maxhealth);
    // The text prints regenRate, not amount; the two agree because both callers pass regenRate.
    ShowText(FloatingRegen, "+" + platform::FormatFixed(regenRate, 0));
}

void EnemyHealth::RegenerateMana(float amount) {
    // Also keeps an enemy without mana, with 0 of 0, from dividing by zero below.
    if (!(currentMana < maxMana)) return;
    // The bar shows the value from before this tick: it lags one tick behind.
    SetFill(manaFill, currentMana / maxMana);
    timerMana = 0.0f;
    currentMana += amount;
}

void EnemyHealth::Enrage() {
    SpeedUpMovementAndAttacks();
    Rage = false;
}

// ---- death ---------------------------------------------------------------------------------

void EnemyHealth::RunDeath() {
    platform::Random& rnd = random();
    std::array<TemplateRef*, 12> spawns = Spawns();
    std::array<float*, 12> chances = Chances();
    // Each drop has its own roll, so one death can leave none, several or all twelve. They are not
    // made children of the enemy, which is itself destroyed later.
    for (size_t i = 0; i < spawns.size(); ++i)
        if (rnd.Chance(*chances[i])) CreateHere(*spawns[i], false);

    DestroyObject(AliveIndicator.get());
    GiveExperienceToHeroine();

    Dying = true;
    if (platform::Animator* a = anim.get()) a->SetBool("Dying", true);

    // A negative result means there is no such layer, and the corpse then stays on its old one.
    if (int flesh = platform::PhysicsLayers::NameToLayer("Flesh"); flesh >= 0) gameObject().SetLayer(flesh);
    if (platform::SpriteRenderer* sr = sprite.get()) sr->sortingOrder = 3;

    Remove<EnemyWalk>();
    Remove<EnemyAttackWithAnim>();
    DestroyObject(Attack.get());
    DestroyObject(AttackWhenControlled.get());
    DestroyObject(JumpTriggerObstacle.get());
    DestroyObject(JumpTriggerPlayer.get());

    if (platform::Rigidbody2D* body = rb.get()) {
        body->gravityScale = 30.0f;
        body->constraints = platform::RigidbodyConstraints2D::None;
        // This second assignment is the one that lasts: the body may move and fall freely but not
        // tip over.
        body->constraints = platform::RigidbodyConstraints2D::FreezeRotation;
    }

    // A bat vanishes at once; a knight lies there, fades and is cleared away.
    if (BatSound) {
        Invoke("Destroy", 0.5f);
    } else {
        // The fade starts five seconds before the removal.
        Invoke("FadeOut", 10.0f);
        Invoke("Destroy", 15.0f);
    }

    // The bars need no care here: Update has already hidden both in this frame because health is
    // 0.
    dead = true;
    Play(DeathSound);

    Remove<MobGroundChecker>();
    DestroyObject(RangedAttack.get());
    DestroyObject(RangedAttackWhenControlled.get());
    DestroyObject(DarkKnightMark.get());
}

void EnemyHealth::FadeOut() {
    // The fade behaviours come with the enemy's template and wait disabled.
    // (Named in full: inside this class `FadeOut` is the delayed call.)
    if (auto* fade = gameObject().GetComponent<::es::game::FadeOut>()) fade->SetEnabled(true);
    // The two fades are looked up separately; an enemy with neither simply lies there until
    // Destroy.
    if (auto* fade = gameObject().GetComponent<FadeOut1>()) fade->SetEnabled(true);
}

void EnemyHealth::Destroy() {
    DestroyObject(&gameObject());
}

// ---- reaching other behaviours ------------------------------------------------------------

bool EnemyHealth::ReadGrowthCoefficient(float& k) const {
    // When this returns false, k is left untouched.
    const MobStatUpgrader* upgrader = FindComponent<MobStatUpgrader>("Canvas");
    if (!upgrader) return false;
    k = upgrader->Coefficient;
    return true;
}

void EnemyHealth::CopyFacingFromWalk() {
    if (const EnemyWalk* walk = gameObject().GetComponent(walk_)) FacingRight = walk->facingRight;
}

// Adds the grown value: an authored 5 with k = 4 gives 20. Without Levels on "Character" the
// experience is dropped.
void EnemyHealth::GiveExperienceToHeroine() const {
    if (Levels* levels = FindComponent<Levels>("Character")) levels->currentExp += exp;
}

// Each behaviour is looked up by itself and skipped if absent, so one routine serves every kind of
// enemy.
void EnemyHealth::SpeedUpMovementAndAttacks() const {
    GameObject& self = gameObject();
    if (EnemyWalk* walk = self.GetComponent<EnemyWalk>()) walk->UpdateSpeed();
    if (EnemyAttackWithAnim* attacks = self.GetComponent<EnemyAttackWithAnim>()) attacks->UpdateSpeed();
    if (auto* twin = self.GetComponent<EnemyAttackWithAnimWhenControlled>()) twin->UpdateSpeed();
    if (BossSound) {
        using platform::FindComponentOn;
        if (auto* cast = FindComponentOn<BossAttackCastTrigger>(self.FindChild("BossCast")))
            cast->UpdateSpeed();
        if (auto* zone = FindComponentOn<TakeDamageZone>(self.FindChild("Attack (1)"))) zone->UpdateSpeed();
    }
}

template <class T>
void EnemyHealth::Remove() const {
    if (T* behaviour = GetComponent<T>()) DestroyComponent(behaviour);
}

// The pointers lead to this object's own fields. The order must match Chances, because RunDeath
// pairs the two by index.
std::array<TemplateRef*, 12> EnemyHealth::Spawns() {
    return {&spawn1, &spawn2, &spawn3, &spawn4,  &spawn5,  &spawn6,
            &spawn7, &spawn8, &spawn9, &spawn10, &spawn11, &spawn12};
}

// Callers write through these pointers, which is how ScaleByGrowth changes the fields. chance1
// must stay first, as index 0 has its own formula there.
std::array<float*, 12> EnemyHealth::Chances() {
    return {&chance1, &chance2, &chance3, &chance4,  &chance5,  &chance6,
            &chance7, &chance8, &chance9, &chance10, &chance11, &chance12};
}

// ---- description ---------------------------------------------------------------------------

void EnemyHealth::Describe(platform::TypeBuilder& t) {
    // State worked out at run time, such as timer, anim and betterRegenThreshold, is not listed.
    t.Field("FloatingDamage", &EnemyHealth::FloatingDamage);
    t.Field("FloatingDamageCrit", &EnemyHealth::FloatingDamageCrit);
    t.Field("FloatingDamageBlock", &EnemyHealth::FloatingDamageBlock);
    t.Field("FloatingDamageCritBlock", &EnemyHealth::FloatingDamageCritBlock);
    t.Field("FloatingRegen", &EnemyHealth::FloatingRegen);
    t.Field("BetterRegenEffect", &EnemyHealth::BetterRegenEffect);
    t.Field("BetterManaRegenEffect", &EnemyHealth::BetterManaRegenEffect);
    t.Field("BlockRepulse", &EnemyHealth::BlockRepulse);
    t.Field("HitEffect", &EnemyHealth::HitEffect);
    t.Field("MagicAbsorbationHitEffect", &EnemyHealth::MagicAbsorbationHitEffect);
    t.Field("healthBar1", &EnemyHealth::healthBar1);
    t.Field("manaBar1", &EnemyHealth::manaBar1);
    t.Field("ManaHideTimer", &EnemyHealth::ManaHideTimer);
    t.Field("healthFill", &EnemyHealth::healthFill);
    t.Field("manaFill", &EnemyHealth::manaFill);
    t.Field("spawn1", &EnemyHealth::spawn1);
    t.Field("chance1", &EnemyHealth::chance1);
    t.Field("spawn2", &EnemyHealth::spawn2);
    t.Field("chance2", &EnemyHealth::chance2);
    t.Field("spawn3", &EnemyHealth::spawn3);
    t.Field("chance3", &EnemyHealth::chance3);
    t.Field("spawn4", &EnemyHealth::spawn4);
    t.Field("chance4", &EnemyHealth::chance4);
    t.Field("spawn5", &EnemyHealth::spawn5);
    t.Field("chance5", &EnemyHealth::chance5);
    t.Field("spawn6", &EnemyHealth::spawn6);
    t.Field("chance6", &EnemyHealth::chance6);
    t.Field("spawn7", &EnemyHealth::spawn7);
    t.Field("chance7", &EnemyHealth::chance7);
    t.Field("spawn8", &EnemyHealth::spawn8);
    t.Field("chance8", &EnemyHealth::chance8);
    t.Field("spawn9", &EnemyHealth::spawn9);
    t.Field("chance9", &EnemyHealth::chance9);
    t.Field("spawn10", &EnemyHealth::spawn10);
    t.Field("chance10", &EnemyHealth::chance10);
    t.Field("spawn11", &EnemyHealth::spawn11);
    t.Field("chance11", &EnemyHealth::chance11);
    t.Field("spawn12", &EnemyHealth::spawn12);
    t.Field("chance12", &EnemyHealth::chance12);
    t.Field("FacingRight", &EnemyHealth::FacingRight);
    t.Field("Attack", &EnemyHealth::Attack);
    t.Field("AttackWhenControlled", &EnemyHealth::AttackWhenControlled);
    t.Field("AliveIndicator", &EnemyHealth::AliveIndicator);
    t.Field("JumpTriggerObstacle", &EnemyHealth::JumpTriggerObstacle);
    t.Field("JumpTriggerPlayer", &EnemyHealth::JumpTriggerPlayer);
    t.Field("RangedAttack", &EnemyHealth::RangedAttack);
    t.Field("RangedAttackWhenControlled", &EnemyHealth::RangedAttackWhenControlled);
    t.Field("DarkKnightMark", &EnemyHealth::DarkKnightMark);
    t.Field("exp", &EnemyHealth::exp);
    t.Field("MagicAbsorbationRegenChance", &EnemyHealth::MagicAbsorbationRegenChance);
    t.Field("MagicAbsorbationRegenPer", &EnemyHealth::MagicAbsorbationRegenPer);
    t.Field("MagicAbsorbationEffect", &EnemyHealth::MagicAbsorbationEffect);
    t.Field("EvadeChance", &EnemyHealth::EvadeChance);
    t.Field("FloatingEvade", &EnemyHealth::FloatingEvade);
    t.Field("regenEvery", &EnemyHealth::regenEvery);
    t.Field("regenRate", &EnemyHealth::regenRate);
    t.Field("currenthealth", &EnemyHealth::currenthealth);
    t.Field("maxhealth", &EnemyHealth::maxhealth);
    t.Field("regenManaEvery", &EnemyHealth::regenManaEvery);
    t.Field("regenManaRate", &EnemyHealth::regenManaRate);
    t.Field("currentMana", &EnemyHealth::currentMana);
    t.Field("maxMana", &EnemyHealth::maxMana);
    t.Field("heathBarYoffset", &EnemyHealth::heathBarYoffset);
    t.Field("BlockChancePer", &EnemyHealth::BlockChancePer);
    t.Field("BlockStrengthPer", &EnemyHealth::BlockStrengthPer);
    t.Field("DefPer", &EnemyHealth::DefPer);
    t.Field("CameraAnim", &EnemyHealth::CameraAnim);
    t.Field("LowHealthRegen", &EnemyHealth::LowHealthRegen);
    t.Field("BetterManaRegen", &EnemyHealth::BetterManaRegen);
    t.Field("AbsoluteBlock", &EnemyHealth::AbsoluteBlock);
    t.Field("Rage", &EnemyHealth::Rage);
    t.Field("BatSound", &EnemyHealth::BatSound);
    t.Field("BossSound", &EnemyHealth::BossSound);
    // Invoke names EvadeEffectIsOver, FadeOut and Destroy as strings, so those strings and the
    // names here must change together.
    t.Op("ChangeHealth", &EnemyHealth::ChangeHealth);
    t.Op("ChangeHealthCrit", &EnemyHealth::ChangeHealthCrit);
    t.Op("EvadeEffectIsOver", &EnemyHealth::EvadeEffectIsOver);
    t.Op("FadeOut", &EnemyHealth::FadeOut);
    t.Op("Destroy", &EnemyHealth::Destroy);
}

ES_REGISTER(EnemyHealth)

}  // namespace es::game
