/*
 * Resolves hits on the heroine, regenerates her health and runs her death and revive. A hit goes
 * through Hit, which scales the amount, lets mana pay part of it and only then clamps health.
 * Update never hears of a death directly: it polls for health at exactly 0 and steers by `killed`,
 * `revive` and `revived`. It copies the potion and revive flags from other behaviours first, then
 * checks death and revive, and regenerates last. ComputeMaximum derives the maximum and the rates,
 * so it has to run before anything that divides by the maximum or adds a rate.
 */
#include "combat/Damage.h"

#include "combat/ManaScript.h"
#include "economy/Inventory.h"
#include "enemies/MobStatUpgrader.h"
#include "flow/NamedComponent.h"
#include "flow/RewardedVideoRevive.h"
#include "platform/core/Format.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Random.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

namespace es::game {

using namespace es::platform;

namespace {
constexpr const char* kCharacter = "Character";
constexpr const char* kCanvas = "Canvas";
constexpr const char* kRewardHost = "RewardHost";
constexpr const char* kMainCamera = "Main Camera";
constexpr const char* kBlockSound = "BlockSound";
constexpr const char* kCritSound = "CritSound";

// Both regeneration tempos add the same amount per tick; only the interval differs, so the fast
// one restores ten times as much per second.
constexpr float kRegenEvery = 5.0f;
constexpr float kFastRegenEvery = 0.5f;
constexpr float kPotionEvery = 1.0f;
constexpr float kRegenShare = 0.025f;
constexpr float kPotionShare = 0.06f;
constexpr float kFastRegenShare = 0.25f;
// The share of a hit that remains under the potion, not the share removed: 50 becomes 10.
constexpr float kDefencePotionFactor = 0.2f;
constexpr float kEvadeFlashAlpha = 0.5f;
constexpr float kEvadeFlashTime = 0.3f;
// Used for both deaths: the wait before the revive panel and the wait before the game-over screen.
constexpr float kPanelDelay = 2.0f;

std::string Gain(float amount) {
    return "+" + FormatFixed(amount, 0);
}
}  // namespace

void Damage::Describe(TypeBuilder& t) {
    t.Order(kExecutionOrder);
    t.Field("FloatingDamage", &Damage::FloatingDamage);
    t.Field("FloatingDamageCrit", &Damage::FloatingDamageCrit);
    t.Field("FloatingDamageBlock", &Damage::FloatingDamageBlock);
    t.Field("FloatingDamageCritBlock", &Damage::FloatingDamageCritBlock);
    t.Field("FloatingImmune", &Damage::FloatingImmune);
    t.Field("FloatingEvade", &Damage::FloatingEvade);
    t.Field("FloatingRegen", &Damage::FloatingRegen);
    t.Field("BetterRegenEffect", &Damage::BetterRegenEffect);
    t.Field("BlockRepulse", &Damage::BlockRepulse);
    t.Field("MagicAbsorbationEffect", &Damage::MagicAbsorbationEffect);
    t.Field("HitEffect", &Damage::HitEffect);
    t.Field("MagicAbsorbationHitEffect", &Damage::MagicAbsorbationHitEffect);
    t.Field("dmgshow", &Damage::dmgshow);
    t.Field("MagicAbsorbationParticlesOn", &Damage::MagicAbsorbationParticlesOn);
    t.Field("healthFill", &Damage::healthFill);
    t.Field("timer", &Damage::timer);
    t.Field("potionTimer", &Damage::potionTimer);
    t.Field("maxhealth", &Damage::maxhealth);
    t.Field("currenthealth", &Damage::currenthealth);
    t.Field("betterRegenThreshold", &Damage::betterRegenThreshold);
    t.Field("regenRate", &Damage::regenRate);
    t.Field("potionRegenRate", &Damage::potionRegenRate);
    t.Field("BaseHealth", &Damage::BaseHealth);
    t.Field("BoughtHealth", &Damage::BoughtHealth);
    t.Field("HealthPer", &Damage::HealthPer);
    t.Field("HealthRegenPer", &Damage::HealthRegenPer);
    t.Field("MagicAbsorbationFeature", &Damage::MagicAbsorbationFeature);
    t.Field("MagicAbsorbationRegenPer", &Damage::MagicAbsorbationRegenPer);
    t.Field("Immune", &Damage::Immune);
    t.Field("DefensePer", &Damage::DefensePer);
    t.Field("BlockChancePer", &Damage::BlockChancePer);
    t.Field("BlockStrengthPer", &Damage::BlockStrengthPer);
    t.Field("EvadeChance", &Damage::EvadeChance);
    t.Field("sprite", &Damage::sprite);
    t.Field("R", &Damage::R);
    t.Field("G", &Damage::G);
    t.Field("B", &Damage::B);
    t.Field("A", &Damage::A);
    t.Field("ThirstForLife", &Damage::ThirstForLife);
    t.Field("currentMana", &Damage::currentMana);
    t.Field("InvisPlat", &Damage::InvisPlat);
    t.Field("KillAll", &Damage::KillAll);
    t.Field("Hole1", &Damage::Hole1);
    t.Field("Hole2", &Damage::Hole2);
    t.Field("GameOver", &Damage::GameOver);
    t.Field("pause", &Damage::pause);
    t.Field("distance", &Damage::distance);
    t.Field("MainBar", &Damage::MainBar);
    t.Field("Inventory", &Damage::Inventory);
    t.Field("RevivePanel", &Damage::RevivePanel);
    t.Field("anim", &Damage::anim);
    t.Field("PRegenActivator", &Damage::PRegenActivator);
    t.Field("DefPotionUsed", &Damage::DefPotionUsed);
    t.Field("Block", &Damage::Block);
    t.Field("Crit", &Damage::Crit);
    t.Field("CameraAnim", &Damage::CameraAnim);
    t.Field("revive", &Damage::revive);
    t.Field("revived", &Damage::revived);
    t.Field("killed", &Damage::killed);
    t.Field("healthBar", &Damage::healthBar);
    t.Field("healthBar1", &Damage::healthBar1);
    t.Field("testMode", &Damage::testMode);
    t.Field("heathBarYoffset", &Damage::heathBarYoffset);
    t.Op("ChangeHealth", &Damage::ChangeHealth);
    t.Op("ChangeHealthCrit", &Damage::ChangeHealthCrit);
    t.Op("UpdateHealth", &Damage::UpdateHealth);
    t.Op("Heal", &Damage::Heal);
    // This name and the two after it are also the strings given to Invoke in Hit and Update, so a
    // rename has to change both places.
    t.Op("EvadeEffectIsOver", &Damage::EvadeEffectIsOver);
    t.Op("RevivePanelOn", &Damage::RevivePanelOn);
    t.Op("Dying", &Damage::Dying);
}

// ---- creation and refresh ---------------------------------------------------------

void Damage::Start() {
    Block = FindComponent<AudioSource>(kBlockSound);
    Crit = FindComponent<AudioSource>(kCritSound);

    const ProgressStore& s = store();
    BaseHealth = keys::BaseHealth.Get(s, BaseHealth);
    BoughtHealth = keys::BoughtHealth.Get(s, BoughtHealth);
    HealthPer = keys::HealthPer.Get(s, HealthPer);
    HealthRegenPer = keys::HealthRegenPer.Get(s, HealthRegenPer);
    DefensePer = keys::DefensePer.Get(s, DefensePer);
    BlockChancePer = keys::BlockChancePer.Get(s, BlockChancePer);
    BlockStrengthPer = keys::BlockStrengthPer.Get(s, BlockStrengthPer);
    MagicAbsorbationFeature = keys::MagicAbsorbationFeature.Get(s, MagicAbsorbationFeature);
    EvadeChance = keys::EvadeChance.Get(s, EvadeChance);
    ThirstForLife = keys::ThirstForLife.Get(s, ThirstForLife);

    ComputeMaximum();
    currenthealth = maxhealth;

    CameraAnim = FindComponent<Animator>(kMainCamera);
    // Stored values above the cap are lowered once, here; UpdateHealth does not reread
    // EvadeChance, so the cap holds after a level-up too.
    if (EvadeChance > kEvadeCap) EvadeChance = kEvadeCap;

    sprite = gameObject().GetComponentInChildren<SpriteRenderer>();
    // Keeps the untouched colour for the evade flash to start from and return to. Without a sprite
    // the four values stay as they were, and the flash is skipped.
    if (SpriteRenderer* look = sprite.get()) {
        R = look->color.r;
        G = look->color.g;
        B = look->color.b;
        A = look->color.a;
    }
}

// Derives everything that scales with the maximum. Base 100, bought 60 and HealthPer 25 give 160 *
// 1.25 = 200, a threshold of 50, and with HealthRegenPer 20 a regeneration of 200 * 0.025 * 1.2 =
// 6 and a potion tick of 200 * 0.06 * 1.2 = 14.4. Current health is left alone; both callers fill
// it afterwards.
void Damage::ComputeMaximum() {
    maxhealth = (BaseHealth + BoughtHealth) * (1.0f + HealthPer / 100.0f);
    betterRegenThreshold = kFastRegenShare * maxhealth;
    regenRate = maxhealth * kRegenShare * (1.0f + HealthRegenPer / 100.0f);
    potionRegenRate = maxhealth * kPotionShare * (1.0f + HealthRegenPer / 100.0f);
}

void Damage::UpdateHealth() {
    // Only the level's values change at a level-up; the percentages stay as read at creation.
    const ProgressStore& s = store();
    BaseHealth = keys::BaseHealth.Get(s, BaseHealth);
    BoughtHealth = keys::BoughtHealth.Get(s, BoughtHealth);
    ComputeMaximum();
    currenthealth = maxhealth;
    SetBar(1.0f);
}

// ---- hits -------------------------------------------------------------------------------

void Damage::ChangeHealth(float amount) {
    Hit(amount, false);
}

void Damage::ChangeHealthCrit(float amount) {
    Hit(amount, true);
}

// Shared path of normal and critical hits; `critical` selects texts and sounds and never changes
// the amount. Immunity and evasion return early, so such a hit costs no health or mana and does
// not shake the camera.
void Damage::Hit(float amount, bool critical) {
    if (Immune) {
        ShowHere(FloatingImmune);
        return;
    }

    if (random().Chance(EvadeChance)) {
        ShowHere(FloatingEvade);
        // Built from the stored colour, not the current one, so a second evade during the flash
        // gives half the alpha again and not a quarter.
        if (SpriteRenderer* look = sprite.get()) look->color = Color{R, G, B, A * kEvadeFlashAlpha};
        Invoke("EvadeEffectIsOver", kEvadeFlashTime);
        return;
    }

    // Rolled once and kept, because the damage below and the feedback further down must agree on
    // the outcome.
    const bool blocked = random().Chance(BlockChancePer);

    // Defence, then block, then the potion.
    float a = amount * (100.0f - DefensePer) / 100.0f;
    // Each reduction works on what the one before left. A hit of -100 with DefensePer 20 becomes
    // -80, a block with BlockStrengthPer 50 makes it -40, and the potion leaves -8.
    if (blocked) a = a * (100.0f - BlockStrengthPer) / 100.0f;
    if (DefPotionUsed) a = a * kDefencePotionFactor;

    dmgshow = a;
    // Health may drop below 0 here for a moment. With 30 health and a hit of 40 it stands at -10,
    // and an absorption of 38 lifts it to 28, so she survives; clamping before the absorption
    // would give 38 instead.
    currenthealth += a;
    AbsorbIntoMana(-a);

    // Shows the whole reduced hit even when mana paid part of it; the absorbed part appears as a
    // separate gain.
    const std::string shown = FormatFixed(dmgshow, 0);
    if (!critical) {
        if (blocked) {
            ShowText(FloatingDamageBlock, shown);
            platform::Play(Block);
            ShowAsChild(BlockRepulse);
        } else {
            ShowText(FloatingDamage, shown);
        }
    } else {
        if (blocked) {
            ShowText(FloatingDamageCritBlock, shown + "!");
            // Under the defence potion a blocked critical hit is heard only as a critical one.
            if (!DefPotionUsed) platform::Play(Block);
            platform::Play(Crit);
            ShowAsChild(BlockRepulse);
        } else {
            ShowText(FloatingDamageCrit, shown + "!");
        }
    }

    if (Animator* camera = CameraAnim.get()) camera->SetTrigger("shake");
    // An absorption has already shown its own hit effect. The flag is cleared right after this
    // check, so that the next hit without absorption shows the normal one.
    if (HitEffect && !MagicAbsorbationParticlesOn) ShowHere(HitEffect);
    MagicAbsorbationParticlesOn = false;
    // Brings an overkill to exactly 0, the value Update compares with to detect a death, and keeps
    // a positive amount from passing the maximum.
    currenthealth = Clamp(currenthealth, 0.0f, maxhealth);
    SetBar(currenthealth / maxhealth);
}

// Hands back part of a hit that Hit has already taken from health, and charges mana for it.
// `damage` is the reduced hit with its sign turned, so positive means harm. No ManaScript, too
// little mana or no perk leaves the hit as it is.
void Damage::AbsorbIntoMana(float damage) {
    // Only damage is paid from mana; a heal passed through a hit entry point stays health.
    if (!(damage > 0.0f)) return;
    ManaScript* mana = FindComponent<ManaScript>(kCharacter);
    if (!mana) return;
    currentMana = mana->currentmana;
    // Unlike an enemy's, hers needs no roll and takes a hit her mana just covers.
    if (!(damage <= currentMana && MagicAbsorptionOwned(MagicAbsorbationFeature))) return;

    // Mana must cover the whole hit although only this share is charged. At 95 percent a hit of 40
    // needs 40 mana, gives back 38 health and takes 38 mana, for a net loss of 2 health.
    const float x = MagicAbsorbationRegenPer / 100.0f * damage;
    currenthealth += x;
    SetBar(currenthealth / maxhealth);
    ShowText(FloatingRegen, Gain(x));
    mana->ChangeMana(-x);
    ShowAsChild(MagicAbsorbationEffect);
    ShowHere(MagicAbsorbationHitEffect);
    MagicAbsorbationParticlesOn = true;
}

void Damage::EvadeEffectIsOver() {
    if (SpriteRenderer* look = sprite.get()) look->color = Color{R, G, B, A};
}

// ---- the frame step ---------------------------------------------------------------------

void Damage::Update() {
    // Both copies come before the checks below, so a potion or a revive is acted on in the frame
    // in which it is seen.
    RefreshPotionFlags();
    RefreshReviveFlag();

    // The first death. `killed` keeps the block from running again each frame while health stays
    // at 0, which would queue another panel call every time.
    if (currenthealth == 0.0f && !killed && !revived) {
        DeathVisuals();
        Invoke("RevivePanelOn", kPanelDelay);
        killed = true;
        SetGrowthBlock(true);
    }

    // Runs once: `revived` is not cleared anywhere in this class, so a `revive` flag that stays
    // set has no further effect. Clearing `killed` is what lets a later death be noticed.
    if (revive && !revived) {
        ReviveVisuals();
        revived = true;
        killed = false;
        SetGrowthBlock(false);
    }

    // A death after the revive repeats the steps of the first, but leads to Dying and so to the
    // game-over screen instead of the offer.
    if (currenthealth == 0.0f && !killed && revived) {
        DeathVisuals();
        Invoke("Dying", kPanelDelay);
        killed = true;
        SetGrowthBlock(true);
    }

    const float dt = deltaTime();
    // At full health the timer pauses but is not reset. If she was healed full after 3 seconds of
    // waiting, her next wound gets its first normal tick 2 seconds later.
    if (currenthealth < maxhealth) timer += dt;

    if (PRegenActivator) {
        potionTimer += dt;
        // The potion timer goes on counting at 0 health, but no tick is given, so the potion
        // cannot undo a death.
        if (potionTimer >= kPotionEvery && currenthealth > 0.0f) {
            PotionTick();
            potionTimer = 0.0f;
        }
    }

    // Shares `timer` with the normal regeneration below. A fast tick sets it to 0, so the two
    // cannot both fire in one frame.
    if (PerkOwned(ThirstForLife) && currenthealth < betterRegenThreshold && currenthealth > 0.0f &&
        timer >= kFastRegenEvery) {
        RegenerationTick();
        timer = 0.0f;
        ShowAsChild(BetterRegenEffect);
    }

    if (timer >= kRegenEvery && currenthealth > 0.0f) {
        RegenerationTick();
        timer = 0.0f;
    }

    // Ticks and Heal add their full amount without a limit, so the excess is cut here at the end
    // of the step.
    if (currenthealth > maxhealth) currenthealth = maxhealth;
}

// Adds the full rate even when less is missing: at 198 of 200 a rate of 5 shows "+5" and reaches
// 203, which Update trims to 200.
void Damage::RegenerationTick() {
    if (!(currenthealth < maxhealth)) return;
    currenthealth += regenRate;
    timer = 0.0f;
    SetBar(currenthealth / maxhealth);
    ShowText(FloatingRegen, Gain(regenRate));
}

// Same scheme as RegenerationTick, but on its own timer and rate, so a working potion adds to the
// normal regeneration and does not replace it.
void Damage::PotionTick() {
    if (!(currenthealth < maxhealth)) return;
    currenthealth += potionRegenRate;
    potionTimer = 0.0f;
    SetBar(currenthealth / maxhealth);
    ShowText(FloatingRegen, Gain(potionRegenRate));
    ShowAsChild(BetterRegenEffect);
}

// At full health nothing happens, not even the effect or the number. Both tick timers are left
// running, so a heal does not delay regeneration.
void Damage::Heal(float heal) {
    if (!(currenthealth < maxhealth)) return;
    currenthealth += heal;
    SetBar(currenthealth / maxhealth);
    ShowAsChild(BetterRegenEffect);
    ShowText(FloatingRegen, Gain(heal));
}

// ---- death and revive -------------------------------------------------------------------

void Damage::DeathVisuals() {
    if (Animator* a = anim.get()) a->SetTrigger("Death");
    platform::Show(InvisPlat, true);
    platform::Show(KillAll, true);
    platform::Show(Inventory, false);
    platform::Show(MainBar, false);
    platform::Show(distance, false);
    platform::Show(pause, false);
    platform::Show(Hole1, false);
    platform::Show(Hole2, false);
}

// Undoes only part of DeathVisuals, then redraws the bar from the health she has by now.
void Damage::ReviveVisuals() {
    if (Animator* a = anim.get()) a->SetTrigger("Revive");
    platform::Show(GameOver, false);
    platform::Show(InvisPlat, false);
    platform::Show(KillAll, false);
    platform::Show(MainBar, true);
    platform::Show(distance, true);
    platform::Show(Hole1, true);
    platform::Show(Hole2, true);
    // Inventory and pause stay hidden after a revive.
    SetBar(currenthealth / maxhealth);
}

void Damage::RevivePanelOn() {
    platform::Show(RevivePanel, true);
}

void Damage::Dying() {
    platform::Show(GameOver, true);
}

// ---- helpers ----------------------------------------------------------------------------

void Damage::SetBar(float ratio) {
    if (Slider* fill = healthFill.get()) fill->SetValue(ratio);
}

// Places a copy of the template at her position and writes the text into its label. An unset
// template shows nothing, and a copy without a WorldText still appears with its own content.
void Damage::ShowText(const TemplateRef& templ, const std::string& text) {
    if (!templ) return;
    GameObject* shown = Instantiate(templ, transform().position(), Rotation::Identity());
    if (!shown) return;
    if (WorldText* label = shown->GetComponentInChildren<WorldText>()) label->text = text;
}

void Damage::ShowHere(const TemplateRef& templ) {
    if (templ) Instantiate(templ, transform().position(), Rotation::Identity());
}

// Gives the copy her object as parent, so the effect moves with her; ShowHere leaves its copy
// where it was made.
void Damage::ShowAsChild(const TemplateRef& templ) {
    if (templ) Instantiate(templ, transform().position(), Rotation::Identity(), &gameObject());
}

// ---- what Damage polls and sets on other behaviours ---------------------------------------

void Damage::RefreshPotionFlags() {
    // The qualified name is needed because the member `Inventory` hides the class of that name in
    // here. Without an inventory both potion flags keep their last values.
    const es::game::Inventory* inventory = NamedComponent(*this, kCanvas, inventoryMemo_);
    if (!inventory) return;
    PRegenActivator = inventory->HpPotionInUse;
    DefPotionUsed = inventory->DefPotionInUse;
}

// Without the revive offer (a scene with no "RewardHost") `revive` keeps its value.
void Damage::RefreshReviveFlag() {
    if (const RewardedVideoRevive* offer = NamedComponent(*this, kRewardHost, offerMemo_))
        revive = offer->revive;
}

void Damage::SetGrowthBlock(bool block) {
    // Looked up at each call without a memo, as this runs only at a death or a revive and not
    // every frame.
    if (MobStatUpgrader* growth = FindComponent<MobStatUpgrader>(kCanvas)) growth->Block = block;
}

ES_REGISTER(Damage)

}  // namespace es::game
